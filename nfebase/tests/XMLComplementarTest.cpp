#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "nfebase/kDoxDPImportarLctoFisNFE.h"
#include "nfebase/kDoxImportarLctoFisXMLComplementar.h"
#include "shell/core/Errors.h"
#include "shell/process/Session.h"
#include "shell/xml/TnXMLDocument.h"

namespace kdox {
namespace {

using ks::Currency;

// A row with the debit type of the PIS beside the general one, as some registers keep them.
class LinhaTipos : public ks::TRegistroImport {
public:
    const ks::TDescricaoImport& Descricao() const override {
        static const ks::TDescricaoImport d{
            "LinhaTipos",
            "PRODUTO",
            {ks::CampoImport("TipoDebito", &LinhaTipos::TipoDebito, "TIPODEBITO"),
             ks::CampoImport("TipoDebitoPis", &LinhaTipos::TipoDebitoPis, "TIPODEBITOPIS"),
             ks::CampoImport("Valor", &LinhaTipos::Valor, "VALOR")}};
        return d;
    }
    std::string TipoDebito, TipoDebitoPis;
    ks::Nullable<Currency> Valor;
};

const char* const Id = "NFe35240322333444000155550010000001231000001230";

std::string Documento(const std::string& id, const std::string& tabelas, const std::string& itens = "") {
    return "<nfeComplementar><infNFeCompl Id=\"" + id + "\"><tabelas>" + tabelas + "</tabelas><itens>" + itens +
           "</itens></infNFeCompl></nfeComplementar>";
}

TEST(XMLComplementar, NomesDeArquivoEDeTabela) {
    EXPECT_EQ(TkDoxImportarLctoFisXMLComplementar::NomeArquivoComplementar("/x/nota.xml"), "/x/nota.Complementar.xml");
    EXPECT_EQ(TkDoxImportarLctoFisXMLComplementar::NomeArquivoComplementar("/x/nota.XML"), "/x/nota.Complementar.XML");
    EXPECT_EQ(TkDoxImportarLctoFisXMLComplementar::NomeArquivoComplementar("/x/nota.complementar.xml"),
              "/x/nota.complementar.xml");
    TkDoxImportarLctoFisXMLComplementar r;
    r.SetTipoMovimento(1);
    EXPECT_EQ(r.NomeDataSetTabela("LctoFisCFOP"), "CDSLCTOFISENTCFOP");
    r.SetTipoMovimento(2);
    EXPECT_EQ(r.NomeDataSetTabela("LctoFisCompl"), "CDSLCTOFISSAICOMPL");
    EXPECT_EQ(r.NomeDataSetTabela("Pessoa"), "CDSPESSOA");
}

TEST(XMLComplementar, EscreveNaLinhaRegistradaSoComIdIgual) {
    LinhaTipos linha, outra;
    TkDoxImportarLctoFisXMLComplementar r;
    r.SetTipoMovimento(1);
    r.AdicionarDataSet("cdsProduto", [&] { return &linha; });
    r.AdicionarDataSet("CDSPRODUTO", [&] { return &outra; }); // the first registration wins
    r.AdicionarDataSet("cdsVazio", [] { return nullptr; });
    const std::string tabelas = "<tabela nome=\"Produto\"><campo nome=\"tipodebito\">05</campo>"
                                "<campo nome=\"VALOR\">12.34</campo><campo nome=\"NAOEXISTE\">x</campo></tabela>"
                                "<tabela nome=\"Produto\" ignorar=\"1\"><campo nome=\"VALOR\">99</campo></tabela>"
                                "<tabela nome=\"Vazio\"><campo nome=\"VALOR\">1</campo></tabela>"
                                "<tabela nome=\"SemRegistro\"><campo nome=\"VALOR\">1</campo></tabela>";
    r.SetIdChaveNFe(Id);
    r.LerXML(Documento("NFe999", tabelas), "c.xml");
    EXPECT_FALSE(r.GetEhXMLValido());
    r.ProcessarTabelasNota();
    EXPECT_TRUE(linha.TipoDebito.empty());

    r.LerXML(Documento(Id, tabelas), "c.xml");
    ASSERT_TRUE(r.GetEhXMLValido());
    r.ProcessarTabelasNota();
    EXPECT_EQ(linha.TipoDebito, "05");
    EXPECT_EQ(linha.TipoDebitoPis, "05");
    EXPECT_EQ(linha.Valor.Value(), Currency::FromString("12,34"));
    EXPECT_TRUE(outra.TipoDebito.empty());

    r.LerXML("", "c.xml");
    EXPECT_FALSE(r.GetEhXMLValido());
}

TEST(XMLComplementar, ErrosDeLeiauteEDeValor) {
    TkDoxImportarLctoFisXMLComplementar r;
    try {
        r.LerXML("<outraCoisa/>", "/x/nota.Complementar.xml");
        FAIL();
    } catch (const ks::Exception& e) {
        EXPECT_STREQ(e.what(), "O leyout do arquivo complementar \r\n/x/nota.Complementar.xml está incorreto!");
    }
    EXPECT_THROW(r.LerXML("<nfeComplementar>", "x"), ks::EXmlMalFormado);

    LinhaTipos linha;
    r.AdicionarDataSet("cdsProduto", [&] { return &linha; });
    r.SetIdChaveNFe(Id);
    r.LerXML(Documento(Id, "<tabela nome=\"Produto\"><campo nome=\"VALOR\">doze</campo></tabela>"), "c.xml");
    try {
        r.ProcessarTabelasNota();
        FAIL();
    } catch (const ks::Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Problema ao transcrever os valores para tabela: Produto. Menssagem "
                                              "original: ",
                                              0),
                  0u)
            << e.what();
    }
}

// Through the base: item tables go to the item just staged (first item of that number only), note tables to the
// header; key columns are never moved.
TEST(XMLComplementar, AplicadoPelaBaseAoEncenar) {
    ks::Session sessao;
    TkDoxDPImportarLctoFisNFE m(sessao);
    m.SetCodigoEmpresa(1);
    m.SetCodigoEstab(1);
    m.SetMovimento(1);
    const int64_t chave = m.CarregarChaveLctoFisEnt();
    m.LctoFisXMLCompl().SetIdChaveNFe(Id);
    m.LctoFisXMLCompl().LerXML(
        Documento(Id,
                  "<tabela nome=\"LctoFis\"><campo nome=\"MODALIDADEFRETE\">1</campo>"
                  "<campo nome=\"CHAVELCTOFISENT\">5</campo></tabela>",
                  "<item nItem=\"2\"><tabela nome=\"LctoFisProduto\"><campo nome=\"VLRSEGURO\">7.5</campo></tabela>"
                  "<tabela nome=\"LctoFisCFOP\"><campo nome=\"OUTRASIMPOSTO\">3</campo></tabela></item>"
                  "<item nItem=\"2\"><tabela nome=\"LctoFisProduto\"><campo nome=\"VLRSEGURO\">99</campo></tabela>"
                  "</item>"),
        "c.xml");
    for (int64_t seq : {1, 2}) {
        m.FItensEnt.Seq = seq;
        m.FItensEnt.ValorTotal = Currency::FromInt(10);
        m.FLctoFisEntCFOP.CodigoCFOP = 1102 + seq;
        m.FLctoFisEntCFOP.TipoImposto = 1;
        m.ProcessarItensProd();
    }
    m.FLctoFisEnt.NumeroNF = 1;
    m.FLctoFisEnt.DataLctoFis = ks::TDateTime::EncodeDate(2024, 3, 1);
    m.ProcessarLctos();
    const ks::TLctoFis& l = *m.LctoEncenado(ks::TLado::Ent, chave);
    EXPECT_EQ(l.ModalidadeFrete, "1");
    EXPECT_TRUE(l.ChaveLctoFis.IsNull());
    EXPECT_EQ(l.LctoFisProdutoList[0]->VlrSeguro.Value(), Currency());
    EXPECT_EQ(l.LctoFisProdutoList[1]->VlrSeguro.Value(), Currency::FromString("7,5"));
    EXPECT_EQ(l.LctoFisCFOPList[0]->OutrasImposto.Value(), Currency());
    EXPECT_EQ(l.LctoFisCFOPList[1]->OutrasImposto.Value(), Currency::FromInt(3));
    bool aviso = false;
    for (const auto& r : m.GetMsgTreeLista()->Raizes())
        aviso = aviso || r->Texto() == "Arquivo complementar: o campo LctoFis.CHAVELCTOFISENT não pode ser alterado e "
                                       "foi ignorado.";
    EXPECT_TRUE(aviso);
}

TEST(XMLComplementar, ArquivoAoLadoDaNota) {
    const auto pasta =
        std::filesystem::temp_directory_path() / ("kdox-xmlcompl-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(pasta);
    const auto nota = pasta / "nota.xml";
    LinhaTipos linha;
    TkDoxImportarLctoFisXMLComplementar r;
    r.AdicionarDataSet("cdsProduto", [&] { return &linha; });
    r.SetIdChaveNFe(Id);
    r.LerArquivoXML(nota.string()); // none beside it: no document
    EXPECT_FALSE(r.GetEhXMLValido());
    std::ofstream(pasta / "nota.Complementar.xml")
        << Documento(Id, "<tabela nome=\"Produto\"><campo nome=\"TIPODEBITO\">02</campo></tabela>");
    r.LerArquivoXML(nota.string());
    r.ProcessarTabelasNota();
    EXPECT_EQ(linha.TipoDebito, "02");
    std::filesystem::remove_all(pasta);
}

} // namespace
} // namespace kdox
