#include <gtest/gtest.h>

#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TControleGravador.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "sped/importspedfiscal/kDoxImpSpedFIS0150.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0200.h"
#include "sped/importspedfiscal/kDoxImpSpedFis0450.h"
#include "sped/importspedfiscal/tests/ImportacaoSpedTestSupport.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {
namespace {

// Block 0 read by its importers as the driver wires them, inside one write transaction; the hooks are then called
// as documents call them and what they queued is written.
class Bloco0ImportTest : public teste::ImportacaoSpedTeste {
protected:
    void Ler(const std::vector<std::string>& linhas) {
        Conn().StartTransaction(1);
        cfgImp_ = std::make_unique<TnUtilCFGImpSPEDFis>(Conn());
        cfgImp_->SetChave(1, 1);
        arvore_ = std::make_shared<ks::TnMsgTreeLista>();
        msg_.SetFraListaMensagemTree(arvore_);
        caminho_ = Arquivo("bloco0.txt", linhas);
        msg_.Add(5, caminho_, {}, caminho_);
        cfg_.SetConexao(&Conn());
        cfg_.Mensagens = &msg_;
        cfg_.ImpFabrica = &fab_;
        cfg_.CfgImpSPEDFis = cfgImp_.get();
        cfg_.SetCodigoEmpresa(1);
        cfg_.SetCodigoEstab(1);
        cfg_.CaminhoArquivo = caminho_;
        cfg_.CodigoMunicEmpOri = 100;
        cfg_.SiglaEstadoEmpOri = "SP";
        cfg_.CepEnderecoEmpOri = "01000-000";
        arq_.SetCaminho(caminho_);
        i0150_ = std::make_unique<TImpSpedFIS0150>(arq_, cfg_);
        i0200_ = std::make_unique<TImpSpedFis0200>(arq_, cfg_);
        i0450_ = std::make_unique<TImpSpedFis0450>(arq_, cfg_);
        i0460_ = std::make_unique<TImpSpedFis0460>(arq_, cfg_);
        arq_.Execute();
    }
    void Gravar() {
        ks::TControleGravador g(Conn(), 1, false);
        g.GravarListaLancamento(fab_.LstLctosCriados());
        Conn().Commit(1);
    }
    std::vector<std::string> Mensagens() {
        std::vector<std::string> r;
        for (const auto& f : msg_.No(caminho_)->Filhos())
            r.push_back(std::to_string(f->Tipo()) + ":" + f->Texto());
        return r;
    }

    ks::TImporterFile arq_;
    TConfigImpSpedFis cfg_;
    ks::TImpFabrica fab_;
    std::unique_ptr<TnUtilCFGImpSPEDFis> cfgImp_;
    ks::TnMsgTreeListaPtr arvore_;
    ks::TnControleMensagem msg_;
    std::string caminho_;
    std::unique_ptr<TImpSpedFIS0150> i0150_;
    std::unique_ptr<TImpSpedFis0200> i0200_;
    std::unique_ptr<TImpSpedFis0450> i0450_;
    std::unique_ptr<TImpSpedFis0460> i0460_;
};

TEST_P(Bloco0ImportTest, ParticipantesViramPessoasSoQuandoPedidos) {
    Ler({Linha0000(), "|0150|F1|FORNECEDOR LTDA|1058|44555666000177||123456|4106902||R. DAS FLORES|12|SALA 2|CENTRO|",
         "|0150|P1|PRODUTOR RURAL|1058||01234567890|1234567890|4106902||ESTRADA VELHA|S/N||ZONA RURAL|",
         "|0150|X1|IMPORTER INC|249|||||||||", "|0150|NADA|NUNCA PEDIDO|1058|99888777000166|||4106902||||||"});
    const int64_t f1 = i0150_->Processar0150("F1");
    const int64_t p1 = i0150_->Processar0150("P1");
    const int64_t x1 = i0150_->Processar0150("X1");
    EXPECT_EQ(i0150_->Processar0150("F1"), f1); // found again, not inserted twice
    EXPECT_EQ(i0150_->Processar0150("ZZ"), 0);  // not staged
    EXPECT_EQ(i0150_->GetCodigoPessoa("NADA"), 0);
    Gravar();
    EXPECT_EQ(Linhas("SELECT CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, TIPOINSCR, INSCRESTAD, LOGRADPESSOA, "
                     "ENDERECOPESSOA, NUMENDERPESSOA, COMPLENDERPESSOA, BAIRROENDERPESSOA, CODIGOMUNIC, SIGLAESTADO, "
                     "CEPENDERPESSOA, PRODUTRURAL, INSCRPROD FROM PESSOA ORDER BY CODIGOPESSOA"),
              (std::vector<std::string>{
                  std::to_string(f1) + "|FORNECEDOR LTDA|44.555.666/0001-77|2|123456|R.| DAS FLORES|12|SALA 2|CENTRO|"
                                       "200|PR|80000-000|0|",
                  std::to_string(p1) + "|PRODUTOR RURAL|012.345.678-90|1|1234567890|ESTRADA|VELHA|0||ZONA RURAL|"
                                       "200|PR|80000-000|1|12345678-90",
                  std::to_string(x1) + "|IMPORTER INC||4||||0|||100|EX|01000-000|0|"}));
    EXPECT_EQ(Mensagens(), (std::vector<std::string>{}));
}

TEST_P(Bloco0ImportTest, ParticipanteBrasileiroSemDocumentoFalha) {
    Ler({Linha0000(), "|0150|F1|SEM DOCUMENTO|1058|||||||||"});
    try {
        i0150_->Processar0150("F1");
        FAIL();
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Erro ao processar 0150: Linha 2. Registro 0150, campo CPF ou CNPJ requerido e não "
                               "informados!");
    }
}

TEST_P(Bloco0ImportTest, EnderecoSeparadoNoPrimeiroBrancoOuPonto) {
    struct Caso {
        const char *ender, *lograd, *resto;
    };
    for (auto c : std::vector<Caso>{{"AV. PAULISTA", "AV.", " PAULISTA"},
                                    {"RUA DAS FLORES", "RUA", "DAS FLORES"},
                                    {"  TRAVESSA  ", "TRAVESSA", ""},
                                    {"R.X Y", "R.", "X Y"}}) {
        const auto [l, r] = TImpSpedFIS0150::SepararEndereco(c.ender);
        EXPECT_EQ(l, c.lograd) << c.ender;
        EXPECT_EQ(r, c.resto) << c.ender;
    }
}

TEST_P(Bloco0ImportTest, ItemCriaProdutoComFilhos) {
    Ler({Linha0000(), "|0190|UN|UNIDADE|", "|0190|CX|CAIXA COM 12|",
         "|0200|A-1|PARAFUSO|7890000000017||UN|00|73181500||||18,00|1234567|", "|0206|320102001|GASOLINA|",
         "|0220|CX|12,000000|7890000000024|", "|0221|B-2|2,000000|", "|0200|B-2||||UN|00|73181500|||||",
         "|0200|NAO-USADO|NUNCA|||UN|00|||||||"});
    ks::TProduto* p = i0200_->ProcessarRegistro0200("A-1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ReferenProduto, "A-1");
    const int64_t a1 = p->CodigoProduto.Value();
    EXPECT_EQ(i0200_->ProcessarRegistro0200("A-1")->CodigoProduto.Value(), a1); // cached, not created twice
    Gravar();
    const std::string b2 = Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = 'B-2'").at(0);
    EXPECT_EQ(Linhas("SELECT REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA, CODBARRA, CODIGONCM, CODIGOGRUPOPRODUTO, "
                     "CODCOMB, CODIGOCEST, CSTENTRADA, CSTSAIDA, TIPOCREDITO, TIPODEBITO, DACON FROM PRODUTO "
                     "ORDER BY REFERENPRODUTO"),
              (std::vector<std::string>{"A-1|PARAFUSO|UN|7890000000017|73181500|3|320102001|77|50|1|4.3.07.00|"
                                        "4.3.05.00|0",
                                        "B-2|*** ARRUMAR ***|UN||73181500|3|||50|1|4.3.07.00|4.3.05.00|0"}));
    EXPECT_EQ(Linhas("SELECT SIGLAESTADO, ALIQICMS FROM PRODUTOALIQICMS"), (std::vector<std::string>{"SP|18"}));
    EXPECT_EQ(Linhas("SELECT CODIGOUN, NOMEUN FROM UNIDMEDIDANOME ORDER BY CODIGOUN"),
              (std::vector<std::string>{"CX|CAIXA COM 12", "UN|UNIDADE"}));
    EXPECT_EQ(Linhas("SELECT CODIGOUN, FATOR, CODIGOBARRAS FROM SPEDFIS0220"),
              (std::vector<std::string>{"CX|12|7890000000024"}));
    EXPECT_EQ(Linhas("SELECT CODCOMB, DESCRCOMB FROM SPEDFIS0206"),
              (std::vector<std::string>{"320102001|*** ARRUMAR ***"}));
    EXPECT_EQ(Linhas("SELECT CODIGOPRODUTO, CODIGOPRODUTOATOMICO, QTDCONTIDA FROM SPEDFIS0221"),
              (std::vector<std::string>{std::to_string(a1) + "|" + b2 + "|2"}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PRODUTO WHERE REFERENPRODUTO = 'NAO-USADO'"),
              (std::vector<std::string>{"0"}));
    EXPECT_EQ(Mensagens(), (std::vector<std::string>{"1:Linha 9. Registro 0200, campo \"DESCR_ITEM\" em branco"}));
}

TEST_P(Bloco0ImportTest, ProdutoExistenteAtualizadoPelaOpcao) {
    Conn().Executar("INSERT INTO PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO, REFERENPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA, "
                    "CODBARRA, CODIGONCM) VALUES (1, 40, 'A-1', 'ANTIGO', 'KG', '111', '7318.15.00')");
    cfg_.AlterarProduto = 2;
    cfg_.AlterarProdutoCampos = {"CODBARRA"};
    Ler({Linha0000(), "|0200|A-1|PARAFUSO NOVO|222||PC|00|84000000|||||"});
    ks::TProduto* p = i0200_->ProcessarRegistro0200("A-1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CodigoProduto.Value(), 40);
    i0200_->AlterarCamposProduto0200("A-1", {"DESCRPRODUTO"}, {"  "}); // an empty value never clears a field
    Gravar();
    EXPECT_EQ(Linhas("SELECT CODIGOPRODUTO, DESCRPRODUTO, UNIDADEMEDIDA, CODBARRA FROM PRODUTO"),
              (std::vector<std::string>{"40|ANTIGO|KG|222"}));
    EXPECT_EQ(Mensagens(),
              (std::vector<std::string>{
                  "1:Linha 2. Produto 40, Unidade de medida do Produto diverge da Nota. Produto: \"KG\"  Nota: \"PC\"",
                  "1:Linha 2. Produto 40, CM/Classificação Fiscal \"TIPI\" divergente a Nota. Produto: \"73181500\"  "
                  "Nota: \"84000000\""}));
    EXPECT_THROW(i0200_->AlterarCamposProduto0200("OUTRO", {"DESCRPRODUTO"}, {"X"}), ks::Exception);
}

TEST_P(Bloco0ImportTest, ItemSemProdutoDetalhadoOuNaoDeclarado) {
    Conn().Executar("UPDATE CFGIMPSPEDFIS SET DETALHARPRODUTO = '0'");
    Ler({Linha0000(), "|0200|A-1|PARAFUSO|||UN|00||||||"});
    EXPECT_EQ(i0200_->ProcessarRegistro0200("A-1"), nullptr);
    try {
        i0200_->ProcessarRegistro0200("Z-9");
        FAIL();
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "Erro ao processar 0200: Produto Z-9 não encontrado no registro 0200.");
    }
    Gravar();
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PRODUTO"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Mensagens(), (std::vector<std::string>{"0:Linha 2. Não foi possível incluir o produto do lançamento "
                                                     "fiscal! Descrição do Produto: PARAFUSO"}));
}

TEST_P(Bloco0ImportTest, CodigosDeInformacaoEObservacao) {
    Conn().Executar("INSERT INTO SPEDFIS0450 (CODIGOEMPRESA, CODIGOINFCOMPL, DESCRINFCOMPL) VALUES (1, 1, 'GUARDADO')");
    Conn().Executar("INSERT INTO SPEDFIS0460 (CODIGOEMPRESA, CODIGOOBS, DESCROBS) VALUES (1, 'OB1', 'GUARDADA')");
    Ler({Linha0000(), "|0450|1|OUTRO TEXTO|", "|0450|2|NOVO|", "|0450|3| |", "|0460|OB1|X|", "|0460|OB2|NOVA|"});
    EXPECT_FALSE(i0450_->Processar0450(""));
    EXPECT_TRUE(i0450_->Processar0450("1"));
    EXPECT_TRUE(i0450_->Processar0450("2"));
    EXPECT_TRUE(i0450_->Processar0450("2"));
    EXPECT_FALSE(i0450_->Processar0450("3"));
    EXPECT_EQ(i0450_->Consultas(), 1);
    i0460_->Processar0460("OB1");
    i0460_->Processar0460("OB2");
    i0460_->Processar0460("OB2");
    i0460_->Processar0460("OB9");
    EXPECT_EQ(fab_.LstLctosCriados().size(), 2u);
    EXPECT_THROW(i0450_->Processar0450("9"), ks::EAbort);
    Gravar();
    EXPECT_EQ(Linhas("SELECT CODIGOINFCOMPL, DESCRINFCOMPL FROM SPEDFIS0450 ORDER BY CODIGOINFCOMPL"),
              (std::vector<std::string>{"1|GUARDADO", "2|NOVO"}));
    EXPECT_EQ(Linhas("SELECT CODIGOOBS, DESCROBS FROM SPEDFIS0460 ORDER BY CODIGOOBS"),
              (std::vector<std::string>{"OB1|GUARDADA", "OB2|NOVA"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Bloco0ImportTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
