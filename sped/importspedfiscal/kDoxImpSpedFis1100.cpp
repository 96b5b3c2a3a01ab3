#include "sped/importspedfiscal/kDoxImpSpedFis1100.h"

#include <map>
#include <set>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TLinhaImport.h"
#include "sped/importspedfiscal/kDoxSpedFisBloco1Factory.h"

namespace kdox {

namespace {

const ks::TDescricaoImport& Descricao(const std::string& tabela) {
    using T = ks::TTipoCampoImport;
    static const ks::TDescricaoImport exportacao =
        ks::DescricaoLinha("LCTOFISSAIEXPORT", {{"CODIGOEMPRESA", T::Inteiro},
                                                {"CODIGOESTAB", T::Inteiro},
                                                {"CHAVELCTOFISSAI", T::Inteiro},
                                                {"SEQEXPORT", T::Inteiro},
                                                {"MODELONF", T::Inteiro},
                                                {"NUMERODECLAEXPORT", T::Texto},
                                                {"DATADECLAEXPORT", T::Data},
                                                {"NATUREZAEXPORT", T::Inteiro},
                                                {"NUMEROREGEXPORT", T::Inteiro},
                                                {"DATAREGEXPORT", T::Data},
                                                {"NUMEROCONHECEMBARQUE", T::Texto},
                                                {"DATACONHECEMBARQUE", T::Data},
                                                {"DATAAVERBACAOEXPORT", T::Data},
                                                {"TIPOCONHECEMBARQUE", T::Texto}});
    static const ks::TDescricaoImport vinculo = ks::DescricaoLinha("LCTOFISSAIEXPENT", {{"CODIGOEMPRESA", T::Inteiro},
                                                                                        {"CODIGOESTAB", T::Inteiro},
                                                                                        {"CHAVELCTOFISSAI", T::Inteiro},
                                                                                        {"SEQEXPORT", T::Inteiro},
                                                                                        {"SEQSAI", T::Inteiro},
                                                                                        {"CHAVELCTOFISENT", T::Inteiro},
                                                                                        {"SEQ", T::Inteiro},
                                                                                        {"QUANTIDADE", T::Quantidade}});
    return tabela == "LCTOFISSAIEXPORT" ? exportacao : vinculo;
}

ks::Variant DataOuNula(const ks::TRecord& r, const char* campo) {
    const ks::TDateTime d = r.FieldByName(campo).GetAsDateTime();
    return d.IsEmpty() ? ks::Variant() : ks::Variant(d);
}

} // namespace

// Register 1105: an exit note of the current export.
class TImpSpedFis1105 : public TImpSpedFis {
public:
    TImpSpedFis1105(ks::TImporterFile& a, TConfigImpSpedFis& c, ks::TRecords& rs, std::vector<TRegistro1100>& lista)
        : TImpSpedFis(a, c), lista_(lista) {
        ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1105(rs);
        r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1105(reg); };
        ks::TRecord& r1110 = TkDoxSpedFisBloco1Factory::CriarRegistro1110(r.GetRecords());
        r1110.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1110(reg); };
    }

private:
    void Processar1105(const ks::TRecord& r) {
        IncrementarProgresso();
        MensagemProgresso("Processando registro 1105...");
        Processar("Erro ao processar registro 1105: ", [&] {
            if (lista_.empty())
                throw ks::Exception("Registro 1105 sem o registro 1100");
            TRegistro1105 n;
            n.FCOD_MOD = r.FieldByName("COD_MOD").GetAsString();
            n.FSERIE = r.FieldByName("SERIE").GetAsString();
            n.FNUM_DOC = r.FieldByName("NUM_DOC").GetAsInteger();
            n.FCHV_NFE = r.FieldByName("CHV_NFE").GetAsString();
            n.FDT_DOC = r.FieldByName("DT_DOC").GetAsDateTime();
            n.FCOD_ITEM = r.FieldByName("COD_ITEM").GetAsString();
            lista_.back().FLstRegistro1105.push_back(std::move(n));
        });
    }
    void Processar1110(const ks::TRecord& r) {
        IncrementarProgresso();
        MensagemProgresso("Processando registro 1110...");
        Processar("Erro ao processar registro 1110: ", [&] {
            if (lista_.empty() || lista_.back().FLstRegistro1105.empty())
                throw ks::Exception("Registro 1110 sem o registro 1105");
            auto& cfg = ConfigImpSpedFis();
            TRegistro1110 n;
            // The participant is looked up, not registered.
            const int64_t pessoa =
                cfg.GetCodigoPessoa ? cfg.GetCodigoPessoa(r.FieldByName("COD_PART").GetAsString()) : 0;
            n.FCOD_PART = std::to_string(pessoa);
            n.FCOD_MOD = r.FieldByName("COD_MOD").GetAsString();
            n.FSER = r.FieldByName("SER").GetAsString();
            n.FNUM_DOC = r.FieldByName("NUM_DOC").GetAsInteger();
            n.FDT_DOC = r.FieldByName("DT_DOC").GetAsDateTime();
            n.FCHV_NFE = r.FieldByName("CHV_NFE").GetAsString();
            n.FNR_MEMO = r.FieldByName("NR_MEMO").GetAsString();
            n.FQTD = r.FieldByName("QTD").GetAsFloat();
            n.FUNID = r.FieldByName("UNID").GetAsString();
            n.FNUMEROLINHA = DescricaoLinha();
            lista_.back().FLstRegistro1105.back().FLstRegistro1110.push_back(std::move(n));
        });
    }

    std::vector<TRegistro1100>& lista_;
};

TImpSpedFis1100::TImpSpedFis1100(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1100(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1100(reg); };
    FImpSpedFis1105 = std::make_unique<TImpSpedFis1105>(arquivo, config, r.GetRecords(), FLstRegistro1100);
}

TImpSpedFis1100::~TImpSpedFis1100() = default;

std::string TImpSpedFis1100::Especie(const std::string& codMod) {
    return RetornarCdModelo(codMod) == "55" ? "NFE" : "NF";
}

std::string TImpSpedFis1100::Serie(const std::string& serie) {
    const std::string t = ks::Trim(serie);
    const int64_t n = ks::StrToIntDef(t, -1);
    return n >= 0 ? std::to_string(n) : serie;
}

void TImpSpedFis1100::Processar1100(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro 1100...");
    Processar("Erro ao processar registro 1100: ", [&] {
        TRegistro1100 n;
        auto& e = n.FLctoFisSaiExport;
        e.emplace_back("SEQEXPORT", int64_t{1});
        e.emplace_back("NUMERODECLAEXPORT", r.FieldByName("NRO_DE").GetAsString());
        e.emplace_back("DATADECLAEXPORT", DataOuNula(r, "DT_DE"));
        e.emplace_back("NATUREZAEXPORT", int64_t{r.FieldByName("NAT_EXP").GetAsInteger() == 0 ? 1 : 2});
        e.emplace_back("NUMEROREGEXPORT", r.FieldByName("NRO_RE").GetAsInteger());
        e.emplace_back("DATAREGEXPORT", DataOuNula(r, "DT_RE"));
        e.emplace_back("NUMEROCONHECEMBARQUE", r.FieldByName("CHC_EMB").GetAsString());
        e.emplace_back("DATACONHECEMBARQUE", DataOuNula(r, "DT_CHC"));
        e.emplace_back("TIPOCONHECEMBARQUE", r.FieldByName("TP_CHC").GetAsString());
        e.emplace_back("DATAAVERBACAOEXPORT", DataOuNula(r, "DT_AVB"));
        e.emplace_back("MODELONF", int64_t{r.FieldByName("IND_DOC").GetAsInteger() == 2 ? 4 : 0});
        FLstRegistro1100.push_back(std::move(n));
    });
}

void TImpSpedFis1100::ProcessarRegistros() {
    auto& cfg = ConfigImpSpedFis();
    auto& conn = Conexao();
    const int64_t empresa = cfg.GetCodigoEmpresa(), estab = cfg.GetCodigoEstab();
    ks::TListaImport criados;
    std::set<int64_t> chavesArquivo;
    std::map<int64_t, int64_t> seqPorChave;
    for (const auto& r1100 : FLstRegistro1100) {
        std::set<int64_t> chaves1100;
        for (const auto& r1105 : r1100.FLstRegistro1105) {
            auto cur = conn.Abrir(
                "SELECT CHAVELCTOFISSAI, DATALCTOFIS FROM LCTOFISSAI WHERE CODIGOEMPRESA = :pEMPRESA "
                "AND CODIGOESTAB = :pESTAB AND NUMERONF = :pNUMERO AND ESPECIENF = :pESPECIE AND "
                "SERIENF = :pSERIE AND DATALCTOFIS <= :pDATA ORDER BY CHAVELCTOFISSAI",
                {empresa, estab, r1105.FNUM_DOC, Especie(r1105.FCOD_MOD), Serie(r1105.FSERIE), r1105.FDT_DOC});
            if (!cur->Proximo())
                continue;
            const int64_t chave = cur->Valor(0).AsInteger();
            if (!chaves1100.insert(chave).second)
                continue;
            const bool primeira = chavesArquivo.insert(chave).second;
            const int64_t seqExport = primeira ? (seqPorChave[chave] = 1) : ++seqPorChave[chave];
            // The file's first export of an exit note replaces what an earlier import stored for it.
            if (primeira)
                for (const char* t : {"LCTOFISSAIEXPENT", "LCTOFISSAIEXPORT"})
                    conn.Executar(
                        std::string("DELETE FROM ") + t +
                            " WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND CHAVELCTOFISSAI = "
                            ":pCHAVE",
                        {empresa, estab, chave});
            auto obj = std::make_unique<ks::TLinhaImport>(Descricao("LCTOFISSAIEXPORT"));
            ks::TLinhaImport& x = *obj;
            for (const auto& [coluna, valor] : r1100.FLctoFisSaiExport)
                x.Set(coluna, valor);
            x.Set("CODIGOEMPRESA", empresa).Set("CODIGOESTAB", estab).Set("CHAVELCTOFISSAI", chave);
            x.Set("SEQEXPORT", seqExport);
            if (x.Valor("MODELONF").AsInteger() != 4)
                x.Set("MODELONF", int64_t{r1100.FLstRegistro1105.size() > 1 ? 1 : 0});
            criados.push_back(std::move(obj));
            if (r1105.FLstRegistro1110.empty())
                continue;

            auto curProd = conn.Abrir(
                "SELECT CODIGOPRODUTO FROM PRODUTO WHERE CODIGOEMPRESA = :pEMPRESA AND REFERENPRODUTO = :pREF",
                {empresa, r1105.FCOD_ITEM});
            const int64_t codigoProduto = curProd->Proximo() ? curProd->Valor(0).AsInteger() : 0;
            std::map<int64_t, int64_t> seqSaida; // exit product -> its SEQ
            {
                auto s = conn.Abrir("SELECT SEQ, CODIGOPRODUTO FROM LCTOFISSAIPRODUTO WHERE CODIGOEMPRESA = :pEMPRESA "
                                    "AND CHAVELCTOFISSAI = :pCHAVE ORDER BY CODIGOPRODUTO",
                                    {empresa, chave});
                while (s->Proximo())
                    seqSaida.emplace(s->Valor(1).AsInteger(), s->Valor(0).AsInteger());
            }
            for (const auto& r1110 : r1105.FLstRegistro1110) {
                auto ent = conn.Abrir("SELECT CHAVELCTOFISENT FROM LCTOFISENT WHERE CODIGOEMPRESA = :pEMPRESA AND "
                                      "CODIGOESTAB = :pESTAB AND CODIGOPESSOA = :pPESSOA AND NUMERONF = :pNUMERO AND "
                                      "ESPECIENF = :pESPECIE AND SERIENF = :pSERIE ORDER BY CHAVELCTOFISENT",
                                      {empresa, estab, ks::StrToIntDef(r1110.FCOD_PART, 0), r1110.FNUM_DOC,
                                       Especie(r1110.FCOD_MOD), Serie(r1110.FSER)});
                if (!ent->Proximo() || codigoProduto == 0)
                    continue;
                const int64_t chaveEnt = ent->Valor(0).AsInteger();
                // The entry product of the unit and product, else the first of the unit.
                ks::Variant seq;
                auto p = conn.Abrir("SELECT SEQ, CODIGOPRODUTO FROM LCTOFISENTPRODUTO WHERE CODIGOEMPRESA = :pEMPRESA "
                                    "AND CHAVELCTOFISENT = :pCHAVE AND UNIDADEMEDIDA = :pUNID ORDER BY SEQ",
                                    {empresa, chaveEnt, r1110.FUNID});
                while (p->Proximo()) {
                    if (seq.IsNull())
                        seq = p->Valor(0);
                    if (p->Valor(1).AsInteger() == codigoProduto) {
                        seq = p->Valor(0);
                        break;
                    }
                }
                const auto saida = seqSaida.find(codigoProduto);
                if (saida == seqSaida.end()) {
                    Aviso(r1110.FNUMEROLINHA +
                          " Registro 1110 não importado pois não foi encontrado a referencia do produto de saida no "
                          "registro 1105. Nota Fiscal Nº " +
                          std::to_string(chave));
                    continue;
                }
                // The link's key needs the entry product: without one the link cannot be stored.
                if (seq.IsNull())
                    continue;
                auto v = std::make_unique<ks::TLinhaImport>(Descricao("LCTOFISSAIEXPENT"));
                v->Set("CODIGOEMPRESA", empresa)
                    .Set("CODIGOESTAB", estab)
                    .Set("CHAVELCTOFISSAI", chave)
                    .Set("SEQEXPORT", seqExport)
                    .Set("SEQSAI", saida->second)
                    .Set("CHAVELCTOFISENT", chaveEnt)
                    .Set("SEQ", seq)
                    .Set("QUANTIDADE", ks::Decimal::FromDouble(r1110.FQTD, 3));
                criados.push_back(std::move(v));
            }
        }
    }
    if (cfg.Gravar)
        cfg.Gravar(criados);
}

} // namespace kdox
