#include <gtest/gtest.h>

#include <functional>

#include "nfebase/kDoxDPImportarLctoFisNFE.h"
#include "shell/db/Migracoes.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/msg/TnMsgTreeLista.h"
#include "shell/process/Session.h"

namespace kdox {
namespace {

using ks::Currency;
using ks::TDateTime;
using ks::TLado;
using ks::Variant;

Currency C(const char* v) {
    return Currency::FromString(v);
}

// The base as the NF-e XML process uses it, remembering the staged entries it removed.
class BaseNFe : public TkDoxDPImportarLctoFisNFE {
public:
    using TkDoxDPImportarLctoFisNFE::TkDoxDPImportarLctoFisNFE;
    void LctoRemovidoLocal(const std::string& campo, double chave) override {
        removidos.push_back(campo + "|" + std::to_string(static_cast<int64_t>(chave)));
    }
    std::vector<std::string> removidos;
};

struct Item {
    int64_t cfop;
    const char* total;
    const char* base;
    const char* aliq;
    const char* icms;
};

struct Nota {
    TLado lado = TLado::Ent;
    int64_t numero = 1;
    std::string chave;
    std::string emitente = "T";
    int64_t pessoa = 7;
    std::vector<Item> itens;
    std::string serie = "1";
};

class ImportarLctoFisNFETest : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        sessao_ = std::make_unique<ks::Session>();
        sessao_->SetConexao(ks::AbrirConexao(Url()));
        ks::AplicarMigracoes(Db(), ks::MigracoesDoEsquema());
        Db().Executar("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL) values (1, 1, "
                      "'11.222.333/0001-81')");
        Db().Executar("insert into CFGESTABFIS (CODIGOEMPRESA, CODIGOESTAB, CONTABILIZA) values (1, 1, 1)");
    }
    void TearDown() override {
        sessao_.reset();
        DbTeste::TearDown();
    }
    ks::TnSQLConnection& Db() { return sessao_->Conexao(); }

    std::unique_ptr<BaseNFe> NovaBase(bool possuiSPED = false) {
        auto m = std::make_unique<BaseNFe>(*sessao_);
        m->SetCodigoEmpresa(1);
        m->SetCodigoEstab(1);
        m->SetDataInicial(TDateTime::EncodeDate(2024, 3, 1));
        m->SetDataFinal(TDateTime::EncodeDate(2024, 3, 31));
        m->SetPossuiSPED(possuiSPED);
        m->ValidarDado();
        m->CriarEstrturasCDS();
        return m;
    }

    // Stages a note as the NF-e core does; returns its staged key.
    int64_t Encenar(BaseNFe& m, const Nota& n) {
        const bool ent = n.lado == TLado::Ent;
        m.SetMovimento(ent ? 1 : 2);
        const int64_t chave = ent ? m.CarregarChaveLctoFisEnt() : m.CarregarChaveLctoFisSai();
        m.SetNFNumero(n.numero);
        m.SetNFEspecie("NFE");
        m.SetNFSerie(n.serie);
        m.SetCodigoPessoaLctoFis(static_cast<double>(n.pessoa));
        m.SetDataLctoFisSaiEnt(TDateTime::EncodeDate(2024, 3, 6));
        m.SetDataLctoFis(TDateTime::EncodeDate(2024, 3, 5));
        ks::TLctoFis& h = ent ? static_cast<ks::TLctoFis&>(m.FLctoFisEnt) : m.FLctoFisSai;
        h.CodigoPessoa = n.pessoa;
        h.NumeroNF = n.numero;
        h.EspecieNF = "NFE";
        h.SerieNF = n.serie;
        h.CdModelo = "55";
        h.ChaveNFe = n.chave;
        h.EmitenteNF = n.emitente;
        h.CdSituacao = 0;
        Currency total;
        for (const auto& i : n.itens)
            total = total + C(i.total);
        h.ValorContabil = total;
        m.ProcurarNotaFiscalLocal();
        int64_t seq = 0;
        for (const auto& i : n.itens) {
            ks::TLctoFisProduto& p = ent ? m.FItensEnt : m.FItemNFSA;
            ks::TLctofisCFOP& c = ent ? m.FLctoFisEntCFOP : m.FLctoFisSaiCFOP;
            p.Seq = ++seq;
            p.CodigoCFOP = i.cfop;
            p.ValorTotal = C(i.total);
            p.BaseCalculoICMS = C(i.base);
            p.AliqICMS = C(i.aliq);
            p.ValorICMS = C(i.icms);
            p.OutrasICMS = C(i.total) - C(i.base);
            p.CodigoSituacaoTribut = 0;
            c.CodigoCFOP = i.cfop;
            m.ProcessarCFOPICMS(true);
            if (ent)
                m.RegistrarDestinoIsentasOutrasEnt(1);
            else
                m.RegistrarDestinoIsentasOutrasSai(1);
            m.ProcessarItensProd();
        }
        if (ent)
            m.AjustarIsentasOutrasNegativasEnt();
        else
            m.AjustarIsentasOutrasNegativasSai();
        m.ProcessarLctos();
        return chave;
    }

    void Gravar(BaseNFe& m) {
        Db().StartTransaction(1);
        try {
            m.ProcessarNotaCancelada();
            m.ProcessarDocFisReferenciado();
            m.GravarRegistrosBD();
            Db().Commit(1);
        } catch (...) {
            Db().RollBack(1);
            throw;
        }
    }

    int64_t Contar(const std::string& sql, const std::vector<Variant>& p = {}) {
        auto cur = Db().Abrir(sql, p);
        cur->Proximo();
        return cur->Valor(0).AsInteger();
    }
    Variant Valor(const std::string& sql, const std::vector<Variant>& p = {}) {
        auto cur = Db().Abrir(sql, p);
        return cur->Proximo() ? cur->Valor(0) : Variant();
    }
    static std::vector<std::string> Textos(const BaseNFe& m) {
        std::vector<std::string> t;
        std::function<void(const ks::TnMsgTreeNode&)> visitar = [&](const ks::TnMsgTreeNode& n) {
            t.push_back(n.Texto());
            for (const auto& f : n.Filhos())
                visitar(*f);
        };
        for (const auto& r : m.GetMsgTreeLista()->Raizes())
            visitar(*r);
        return t;
    }
    static bool Tem(const std::vector<std::string>& t, const std::string& s) {
        return std::find(t.begin(), t.end(), s) != t.end();
    }

    std::unique_ptr<ks::Session> sessao_;
};

const std::string K1 = "35240322333444000155550010000001231000001230";
const std::string K2 = "35240311222333000181550010000004561000004560";

// Items of one CFOP and rate merge into one CFOP row; the staged keys are exchanged for the saved ones.
TEST_P(ImportarLctoFisNFETest, NotaGravadaComLinhasPorCFOP) {
    auto m = NovaBase();
    const int64_t k =
        Encenar(*m, {TLado::Ent,
                     123,
                     K1,
                     "T",
                     7,
                     {{1102, "100", "100", "18", "18"}, {1102, "50", "40", "18", "7.2"}, {1403, "30", "0", "0", "0"}}});
    Gravar(*m);
    const int64_t salva = m->ChaveGravada(TLado::Ent, k);
    ASSERT_GT(salva, 0);
    EXPECT_EQ(m->ControleTrocaChave().PegarChaveTrocada("cdsLctoFisEnt", {"1", std::to_string(k)})[1],
              std::to_string(salva));
    EXPECT_EQ(Contar("select count(*) from LCTOFISENT where CHAVELCTOFISENT = :pK and CHAVENFEENT = :pC and "
                     "VALORCONTABIL = 180 and DATALCTOFIS = :pD",
                     {salva, K1, TDateTime::EncodeDate(2024, 3, 6)}),
              1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTPRODUTO where CHAVELCTOFISENT = :pK", {salva}), 3);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTCFOP where CHAVELCTOFISENT = :pK", {salva}), 2);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTCFOP where CHAVELCTOFISENT = :pK and CODIGOCFOP = 1102 and "
                     "VALORCONTABILIMPOSTO = 150 and BASECALCULOIMPOSTO = 140 and VALORIMPOSTO = 25.2 and "
                     "OUTRASIMPOSTO = 10 and TIPOIMPOSTO = 1",
                     {salva}),
              1);
    EXPECT_EQ(m->QuantidadeEncenados(), 0u);
    EXPECT_TRUE(m->ChavesNaoGravadas().empty());

    // A note dropped after its items were staged never reached its header: its rows are not written.
    m->SetMovimento(1);
    const int64_t largada = m->CarregarChaveLctoFisEnt();
    m->FItensEnt.Seq = 1;
    m->FItensEnt.ValorTotal = C("5");
    m->ProcessarItensProd();
    m->LimparDadosAnteriores();
    Gravar(*m);
    EXPECT_EQ(m->ChavesNaoGravadas(), std::set<std::string>{"CHAVELCTOFISENT|" + std::to_string(largada)});
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTPRODUTO"), 3);
}

// The same note read twice in a run keeps only the later copy; a later run replacing earlier imports reuses the
// stored entry's key and drops its original data.
TEST_P(ImportarLctoFisNFETest, SegundaImportacaoSubstituiAPrimeira) {
    auto m = NovaBase();
    const int64_t k1 = Encenar(*m, {TLado::Ent, 123, K1, "T", 7, {{1102, "100", "100", "18", "18"}}});
    // Another person's note of the same number is another note.
    Encenar(*m, {TLado::Ent, 123, K2, "T", 8, {{1102, "10", "10", "18", "1.8"}}});
    const int64_t k3 = Encenar(*m, {TLado::Ent, 123, K1, "T", 7, {{1102, "120", "120", "18", "21.6"}}});
    EXPECT_EQ(m->removidos, std::vector<std::string>{"CHAVELCTOFISENT|" + std::to_string(k1)});
    EXPECT_EQ(m->LctoEncenado(TLado::Ent, k1), nullptr);
    Gravar(*m);
    const int64_t salva = m->ChaveGravada(TLado::Ent, k3);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENT"), 2);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTPRODUTO"), 2);
    Db().Executar("insert into LCTOFISENTORIGINAL (CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT, CHAVEACESSO) values "
                  "(1, 1, :pK, 'velho')",
                  {salva});

    auto m2 = NovaBase();
    m2->SetDeletarAnteriores(true);
    // The replacing copy is booked under another series: the access key finds the earlier import.
    Nota n{TLado::Ent, 123, K1, "T", 7, {{1102, "130", "130", "18", "23.4"}}, "2"};
    m2->SetMovimento(1);
    const int64_t k4 = Encenar(*m2, n);
    Gravar(*m2);
    EXPECT_EQ(m2->ChaveGravada(TLado::Ent, k4), salva);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENT where CHAVENFEENT = :pC", {K1}), 1);
    EXPECT_EQ(Valor("select VALORCONTABIL from LCTOFISENT where CHAVENFEENT = :pC", {K1}).AsCurrency(), C("130"));
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTPRODUTO where CHAVELCTOFISENT = :pK", {salva}), 1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTORIGINAL"), 0);
}

TEST_P(ImportarLctoFisNFETest, ItemNumeroZeroECreditoCiap) {
    auto m = NovaBase();
    m->SetMovimento(1);
    const int64_t k = m->CarregarChaveLctoFisEnt();
    m->FItensEnt.Seq = 0;
    m->FItensEnt.ValorTotal = C("10");
    m->ProcessarItensProd();
    // Neither staged nor cleared.
    EXPECT_EQ(m->LctoEncenado(TLado::Ent, k), nullptr);
    EXPECT_EQ(m->FItensEnt.ValorTotal.Value(), C("10"));

    const int64_t k2 =
        Encenar(*m, {TLado::Ent,
                     5,
                     K2,
                     "T",
                     7,
                     {{1604, "40", "0", "0", "0"}, {1102, "10", "10", "18", "1.8"}, {1604, "2.5", "0", "0", "0"}}});
    const auto& itens = m->LctoEncenado(TLado::Ent, k2)->LctoFisProdutoList;
    ASSERT_EQ(itens.size(), 4u);
    EXPECT_EQ(itens.back()->Seq.Value(), 994);
    EXPECT_EQ(itens.back()->ValorTotal.Value(), C("42.5"));
    // The note's records are empty again.
    EXPECT_EQ(m->FCreditoIMOB, 0);
    EXPECT_TRUE(m->FLctoFisEnt.ChaveNFe.empty());
    EXPECT_EQ(m->FItensEnt.UnidadeMedida, "UN");
}

// A cancelled or denied note: own notes stay booked with zeroed values, third parties' go; stored entries of the
// period likewise; a key found nowhere is reported and not counted.
TEST_P(ImportarLctoFisNFETest, NotasCanceladasEDenegadas) {
    // Stored: a third party's entry and an own exit with two CFOP lines.
    {
        auto m = NovaBase();
        Encenar(*m, {TLado::Ent, 900, "K-ENT-BANCO", "T", 7, {{1102, "10", "10", "18", "1.8"}}});
        Encenar(
            *m,
            {TLado::Sai, 901, "K-SAI-BANCO", "P", 9, {{5102, "20", "20", "18", "3.6"}, {5405, "5", "0", "0", "0"}}});
        Gravar(*m);
    }
    auto m = NovaBase();
    m->TipoMovimento = 3;
    const int64_t terceiro = Encenar(*m, {TLado::Ent, 1, "K-TERC", "T", 7, {{1102, "10", "10", "18", "1.8"}}});
    const int64_t propria =
        Encenar(*m, {TLado::Ent, 2, "K-PROP", "P", 7, {{1102, "10", "10", "18", "1.8"}, {1403, "5", "0", "0", "0"}}});
    const int64_t denegada = Encenar(*m, {TLado::Sai, 3, "K-DEN", "P", 9, {{5102, "30", "30", "18", "5.4"}}});
    std::vector<int64_t> copias;
    for (int64_t numero : {4, 5, 6})
        copias.push_back(Encenar(*m, {TLado::Sai, numero, "K-COPIAS", "P", 9, {{5102, "1", "1", "18", "0.18"}}}));
    for (const char* k : {"K-TERC", "K-PROP", "K-COPIAS", "K-ENT-BANCO", "K-SAI-BANCO", "K-NENHUMA"})
        m->IncluirNotaCancelada(k);
    m->IncluirNotaCancelada("K-TERC");
    m->IncluirNotaDenegada("K-DEN");
    EXPECT_EQ(m->NotasCanceladas().size(), 7u);

    Gravar(*m);

    EXPECT_EQ(m->removidos, (std::vector<std::string>{"CHAVELCTOFISENT|" + std::to_string(terceiro),
                                                      "CHAVELCTOFISSAI|" + std::to_string(copias[0]),
                                                      "CHAVELCTOFISSAI|" + std::to_string(copias[1])}));
    EXPECT_EQ(m->ChaveGravada(TLado::Ent, terceiro), 0);
    const int64_t kp = m->ChaveGravada(TLado::Ent, propria);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENT where CHAVELCTOFISENT = :pK and CDSITUACAO = 2 and CANCELADA = "
                     "'1' and VALORCONTABIL = 0",
                     {kp}),
              1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTPRODUTO where CHAVELCTOFISENT = :pK", {kp}), 0);
    EXPECT_EQ(
        Contar("select count(*) from LCTOFISENTCFOP where CHAVELCTOFISENT = :pK and VALORCONTABILIMPOSTO = 0", {kp}),
        1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTCFOP where CHAVELCTOFISENT = :pK", {kp}), 1);
    const int64_t kd = m->ChaveGravada(TLado::Sai, denegada);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAI where CHAVELCTOFISSAI = :pK and CDSITUACAO = 4 and CANCELADA = "
                     "'0'",
                     {kd}),
              1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAI where CHAVENFESAI = 'K-COPIAS' and CDSITUACAO = 2"), 1);
    // The stored ones: the third party's entry went with its rows, the own exit stays with one zeroed line.
    EXPECT_EQ(Contar("select count(*) from LCTOFISENT where CHAVENFEENT = 'K-ENT-BANCO'"), 0);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTPRODUTO where CHAVELCTOFISENT not in (select CHAVELCTOFISENT "
                     "from LCTOFISENT)"),
              0);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAI where CHAVENFESAI = 'K-SAI-BANCO' and CDSITUACAO = 2 and "
                     "VALORCONTABIL = 0"),
              1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAICFOP C join LCTOFISSAI L on L.CHAVELCTOFISSAI = "
                     "C.CHAVELCTOFISSAI where L.CHAVENFESAI = 'K-SAI-BANCO' and C.VALORCONTABILIMPOSTO = 0"),
              1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAICFOP C join LCTOFISSAI L on L.CHAVELCTOFISSAI = "
                     "C.CHAVELCTOFISSAI where L.CHAVENFESAI = 'K-SAI-BANCO'"),
              1);
    const auto t = Textos(*m);
    EXPECT_TRUE(Tem(t, "Registros para Notas Canceladas"));
    EXPECT_TRUE(Tem(t, "Total de Registros para Cancelamento: 7"));
    EXPECT_TRUE(Tem(t, "Chave K-NENHUMA: nota não encontrada para cancelamento."));
    EXPECT_TRUE(Tem(t, "Total de Registros Cancelados: 6"));
    EXPECT_EQ(m->GetTotalRegistrosCancelados(), 6);
    EXPECT_TRUE(m->NotasCanceladas().empty());
}

// A cancelled key found in the database only outside the run's period is left alone.
TEST_P(ImportarLctoFisNFETest, CanceladaForaDoPeriodoNaoETocada) {
    {
        auto m = NovaBase();
        Encenar(*m, {TLado::Sai, 50, "K-FEV", "P", 9, {{5102, "20", "20", "18", "3.6"}}});
        Gravar(*m);
        Db().Executar("update LCTOFISSAI set DATALCTOFIS = :pD", {TDateTime::EncodeDate(2024, 2, 20)});
    }
    auto m = NovaBase();
    m->IncluirNotaCancelada("K-FEV");
    Gravar(*m);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAI where CDSITUACAO = 0 and VALORCONTABIL = 20"), 1);
    EXPECT_EQ(m->GetTotalRegistrosCancelados(), 0);
}

// References to another note of the run and to a stored document become C113 rows under the saved keys.
TEST_P(ImportarLctoFisNFETest, DocumentosReferenciados) {
    {
        auto m = NovaBase(true);
        Encenar(*m, {TLado::Ent, 70, "K-REF-BANCO", "T", 7, {{1102, "10", "10", "18", "1.8"}}});
        Encenar(*m, {TLado::Sai, 71, "K-REF-BANCO", "P", 9, {{5102, "10", "10", "18", "1.8"}}});
        Gravar(*m);
    }
    auto m = NovaBase(true);
    const int64_t ref = Encenar(*m, {TLado::Sai, 80, K2, "P", 9, {{5102, "10", "10", "18", "1.8"}}});
    const int64_t k = Encenar(*m, {TLado::Ent, 81, K1, "T", 7, {{1202, "10", "10", "18", "1.8"}}});
    TnRegistroSpedC113 r;
    r.IndMov = 1;
    r.ChaveLctoFis = static_cast<double>(k);
    r.DataLctoFis = TDateTime::EncodeDate(2024, 3, 6);
    r.Seq = 1;
    r.ChaveNFeRef = K2;
    m->AdicionarRegistroSpedC113(r);
    r.Seq = 2;
    r.ChaveNFeRef = "K-REF-BANCO";
    m->AdicionarRegistroSpedC113(r);
    r.Seq = 3;
    r.ChaveNFeRef.clear();
    r.NumDocRef = "999";
    m->AdicionarRegistroSpedC113(r); // no key, no date, not in the run: nothing
    r.Seq = 4;
    r.ChaveLctoFis = -999; // a removed note's reference
    m->AdicionarRegistroSpedC113(r);
    m->SetMovimento(1);
    m->ExcluirDocFisReferenciadoLcto(-999);
    EXPECT_EQ(m->QuantidadeRegistrosSpedC113(), 3u);
    Gravar(*m);

    const int64_t kEnt = m->ChaveGravada(TLado::Ent, k), kRef = m->ChaveGravada(TLado::Sai, ref);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTSPEDC113 where CHAVELCTOFISENT = :pK", {kEnt}), 2);
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTSPEDC113 where CHAVELCTOFISENT = :pK and SEQ = 1 and "
                     "CHAVELCTOFISSAIREF = :pR and CODIGOINFCOMPL = 999999",
                     {kEnt, kRef}),
              1);
    // An incoming note's reference found as entry and exit resolves to the exit.
    EXPECT_EQ(Contar("select count(*) from LCTOFISENTSPEDC113 C join LCTOFISSAI S on S.CHAVELCTOFISSAI = "
                     "C.CHAVELCTOFISSAIREF where C.SEQ = 2 and S.CHAVENFESAI = 'K-REF-BANCO'"),
              1);
    EXPECT_EQ(Contar("select count(*) from SPEDFIS0450 where CODIGOINFCOMPL = 999999 and DESCRINFCOMPL = "
                     "'Documento Referenciado'"),
              1);
}

TEST_P(ImportarLctoFisNFETest, OpcoesDaExecucaoEConsultas) {
    auto m = NovaBase();
    for (const char* alias : {"pPermitirErros", "pDeletarAnteriores", "pValidaEstab", "pVersao"})
        m->PowerParam().Add({.alias = alias});
    struct Caso {
        const char *permitir, *deletar;
        bool permitirErro, deletarAnteriores;
    } casos[] = {{"2", "2", true, true}, {"1", "1", false, false}, {"", "", false, false}, {"x", "2 ", false, true}};
    for (const auto& c : casos) {
        m->PowerParam().Param("pPermitirErros").SetValue(c.permitir);
        m->PowerParam().Param("pDeletarAnteriores").SetValue(c.deletar);
        m->PowerParam().Param("pValidaEstab").SetValue("1");
        m->PowerParam().Param("pVersao").SetValue("4.00");
        m->Executar();
        EXPECT_EQ(m->GetPermitirErro(), c.permitirErro) << c.permitir;
        EXPECT_EQ(m->GetDeletarAnteriores(), c.deletarAnteriores) << c.deletar;
        EXPECT_TRUE(m->FValidaEstab);
        EXPECT_FALSE(m->FImportarEmitidaTerceiro); // not on the panel: 0
        EXPECT_EQ(m->FVersao, "4.00");
        EXPECT_TRUE(m->GetContabiliza());
    }
    Db().Executar("update CFGESTABFIS set CONTABILIZA = 0");
    m->Executar();
    EXPECT_FALSE(m->GetContabiliza());

    // The establishment by its registration, masked or not; the issuer of an incoming note.
    EXPECT_TRUE(m->ProcurarEstab(1, 1, "11222333000181", false));
    EXPECT_TRUE(m->ProcurarEstab(1, 1, "11.222.333/0001-81", false));
    EXPECT_FALSE(m->ProcurarEstab(1, 1, "22333444000155", false));
    m->SetMovimento(1);
    EXPECT_EQ(m->PegarTipoEmitente("11222333000181"), "P");
    EXPECT_EQ(m->PegarTipoEmitente("22333444000155"), "T");
    m->SetMovimento(2);
    EXPECT_EQ(m->PegarTipoEmitente("11222333000181"), "");
    Db().Executar("update ESTAB set INSCRFEDERAL = null");
    m->SetMovimento(1);
    EXPECT_EQ(m->PegarTipoEmitente("0"), "T");

    // Item type of a destination CFOP from the establishment's table.
    Db().Executar("update CFGESTABFIS set CODIGOTABRIPOITEM = 3");
    Db().Executar("insert into TABELARELACCFOPDESTITEM (CODIGOTABRELACCFOPTIPITEM, CODIGOCFOPDESTINO, TIPOITEM) "
                  "values (3, 1556, 7)");
    m->CriarEstrturasCDS();
    EXPECT_EQ(m->GetIndicadorTipo("1556"), "7");
    EXPECT_EQ(m->GetIndicadorTipo("1102"), "0");

    // The IPI option in force at the end of the period.
    EXPECT_FALSE(m->ApuraIPI());
    Db().Executar("insert into OPCAOIPI (CODIGOEMPRESA, CODIGOESTAB, DATAIPI, APURAIPI) values (1, 1, :pD, 1)",
                  {TDateTime::EncodeDate(2024, 1, 1)});
    Db().Executar("insert into OPCAOIPI (CODIGOEMPRESA, CODIGOESTAB, DATAIPI, APURAIPI) values (1, 1, :pD, 0)",
                  {TDateTime::EncodeDate(2024, 4, 1)});
    EXPECT_TRUE(m->ApuraIPI());
    m->SetDataFinal(TDateTime::EncodeDate(2024, 4, 30));
    EXPECT_FALSE(m->ApuraIPI());
}

TEST_P(ImportarLctoFisNFETest, NotaJaNoBanco) {
    {
        auto m = NovaBase();
        Encenar(*m, {TLado::Sai, 456, K2, "P", 9, {{5102, "10", "10", "18", "1.8"}}});
        Gravar(*m);
    }
    auto m = NovaBase();
    EXPECT_TRUE(m->VerificarNotaExisteBanco(1, 1, 2, K2));
    EXPECT_FALSE(m->VerificarNotaExisteBanco(1, 1, 1, K2));
    m->SetMovimento(2);
    m->SetNFNumero(456);
    m->SetNFEspecie("NFE");
    m->SetNFSerie("1");
    m->SetDataLctoFis(TDateTime::EncodeDate(2024, 3, 10));
    m->FLctoFisSai.ChaveNFe = K2;
    EXPECT_TRUE(m->ProcurarNotaFiscal());
    m->SetNFNumero(457);
    m->FLctoFisSai.ChaveNFe = K1;
    EXPECT_FALSE(m->ProcurarNotaFiscal());
}

// The relation of a supplier's item: staged ones first (with the master note when given), then the database's,
// each by the CFOP of origin and then by a relation without one.
TEST_P(ImportarLctoFisNFETest, RelacaoDoProdutoDoFornecedor) {
    // The supplier-relation register belongs to the relation modules; created here when this schema lacks it.
    Db().Executar("CREATE TABLE IF NOT EXISTS RELACPRODUTOFORNEC (CODIGOEMPRESA INTEGER NOT NULL, CODIGOESTAB "
                  "INTEGER NOT NULL, CODIGOPESSOA INTEGER NOT NULL, REFERITEMFORNEC VARCHAR(60) NOT NULL, SEQ INTEGER "
                  "NOT NULL, CODIGOPRODUTO BIGINT, CODIGOCFOP INTEGER, CODIGOCFOPORIGEM INTEGER, CSTICMS SMALLINT, "
                  "CSTIPI SMALLINT, STATUS SMALLINT, PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, "
                  "REFERITEMFORNEC, SEQ))");
    for (int p : {10, 11, 12})
        Db().Executar("insert into PRODUTO (CODIGOEMPRESA, CODIGOPRODUTO) values (1, :pP)", {int64_t(p)});
    Db().Executar("insert into RELACPRODUTOFORNEC (CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, REFERITEMFORNEC, SEQ, "
                  "CODIGOPRODUTO, CODIGOCFOP, CODIGOCFOPORIGEM, CSTICMS, STATUS) values (1, 1, 7, 'P10', 1, 10, 1102, "
                  "5102, 0, 2)");
    Db().Executar("insert into RELACPRODUTOFORNEC (CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, REFERITEMFORNEC, SEQ, "
                  "CODIGOPRODUTO, CODIGOCFOP) values (1, 1, 7, 'P10', 2, 11, 1403)");
    auto m = NovaBase();
    m->SetCodigoPessoaLctoFis(7);
    struct Caso {
        const char *referencia, *cfopOrigem, *cst;
        int64_t produto;
        const char *cfop, *cstCsosn;
    } casos[] = {
        {"P10", "5102", "0", 10, "1102", ""},
        {"P10", "6102", "102", 11, "1403", "102"}, // a relation without CFOP of origin serves any
        {"P99", "5102", "", 0, "", ""},
    };
    for (const auto& c : casos) {
        m->ProcesarProdutoRefer(c.referencia, c.cfopOrigem, "", c.cst);
        EXPECT_EQ(m->GetCodigoProdutoLctoFis(), c.produto) << c.referencia << " " << c.cfopOrigem;
        EXPECT_EQ(m->FRelacProdFornec.CodigoCFOP, c.cfop) << c.referencia << " " << c.cfopOrigem;
        EXPECT_EQ(m->FRelacProdFornec.CSTCSOSN, c.cstCsosn) << c.referencia << " " << c.cfopOrigem;
    }
    m->AdicionarRelacaoEncenada({7, "P10", "5102", "nota A", 12, "1556", "", "", ""});
    m->ProcesarProdutoRefer("P10", "5102", "nota A", "");
    EXPECT_EQ(m->GetCodigoProdutoLctoFis(), 12);
    m->ProcesarProdutoRefer("P10", "5102", "nota B", "");
    EXPECT_EQ(m->GetCodigoProdutoLctoFis(), 10);
    m->ProcesarProdutoRefer("P10", "5102", "", "");
    EXPECT_EQ(m->GetCodigoProdutoLctoFis(), 12);
}

// A model 2 note of the small-business integration is found by person, number, kind and series; an empty
// sub-series accepts a null one.
TEST_P(ImportarLctoFisNFETest, CanceladaDaIntegracaoPorDadosDaNota) {
    {
        auto m = NovaBase();
        Encenar(*m, {TLado::Sai, 60, "", "P", 9, {{5102, "20", "20", "18", "3.6"}}});
        Encenar(*m, {TLado::Sai, 61, "", "P", 9, {{5102, "20", "20", "18", "3.6"}}});
        Gravar(*m);
    }
    auto m = NovaBase();
    m->IntegracaoVNB = true;
    TRecDadosNota d;
    d.CodigoEmpresa = 1;
    d.CodigoPessoa = 9;
    d.CDModelo = "2";
    d.NumeroNF = 60;
    d.EspecieNF = "NFE";
    d.SerieNF = "1";
    // A staged note without access key is not that note.
    const int64_t semChave = Encenar(*m, {TLado::Sai, 62, "", "P", 9, {{5102, "20", "20", "18", "3.6"}}});
    m->IncluirNotaCancelada("", d);
    const TFiltroSQL f = m->MontarFiltroNotaCancelada(m->NotasCanceladas().front());
    EXPECT_NE(f.sql.find("SUBSERIENF is null"), std::string::npos);
    Gravar(*m);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAI where NUMERONF = 60 and CDSITUACAO = 2"), 1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAI where NUMERONF = 61 and CDSITUACAO = 0"), 1);
    EXPECT_EQ(Contar("select count(*) from LCTOFISSAI where CHAVELCTOFISSAI = :pK and CDSITUACAO = 0",
                     {m->ChaveGravada(TLado::Sai, semChave)}),
              1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ImportarLctoFisNFETest, KDOX_DB_DRIVERS);

TEST(ImportarLctoFisNFE, DataDocumentoReferenciado) {
    EXPECT_EQ(TkDoxDPImportarLctoFisNFE::FormatarDataDocFisReferenciado("2403"), TDateTime::EncodeDate(2024, 3, 1));
    EXPECT_TRUE(TkDoxDPImportarLctoFisNFE::FormatarDataDocFisReferenciado("240").IsEmpty());
    EXPECT_TRUE(TkDoxDPImportarLctoFisNFE::FormatarDataDocFisReferenciado("").IsEmpty());
    EXPECT_THROW(TkDoxDPImportarLctoFisNFE::FormatarDataDocFisReferenciado("2413"), ks::Exception);
    EXPECT_THROW(TkDoxDPImportarLctoFisNFE::FormatarDataDocFisReferenciado("24a3"), ks::Exception);
}

} // namespace
} // namespace kdox
