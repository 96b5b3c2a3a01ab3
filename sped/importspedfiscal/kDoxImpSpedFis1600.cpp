#include "sped/importspedfiscal/kDoxImpSpedFis1600.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TBloco1Import.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TLinhaImport.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxImpSpedFisE111.h"
#include "sped/importspedfiscal/kDoxSpedFisBloco1Factory.h"

namespace kdox {

namespace {

ks::TLinhaImport& NovaLinha(TConfigImpSpedFis& cfg, const char* tabela) {
    auto obj = std::make_unique<ks::TLinhaImport>(ks::DescricaoBloco1(tabela));
    ks::TLinhaImport& l = *obj;
    l.Set("CODIGOEMPRESA", cfg.GetCodigoEmpresa()).Set("CODIGOESTAB", cfg.GetCodigoEstab());
    cfg.ImpFabrica->LstLctosCriados().push_back(std::move(obj));
    return l;
}

// A total from the text of its field: 0 for a text that is not a number.
ks::Currency Total(const ks::TRecord& r, const char* campo) {
    try {
        return r.FieldByName(campo).GetAsCurrency();
    } catch (const std::exception&) {
        return ks::Currency();
    }
}

} // namespace

TImpSpedFis1600::TImpSpedFis1600(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1600(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1600(reg); };
}

void TImpSpedFis1600::Processar1600(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro 1600...");
    Processar("Erro ao processar registro 1600: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        const int64_t pessoa = cfg.Processar0150 ? cfg.Processar0150(r.FieldByName("COD_PART").GetAsString()) : 0;
        const ks::TDateTime data = cfg.DataFinalArquivo.DateOf();
        const std::vector<ks::Variant> chave{cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), data, pessoa};
        const std::string condicao = "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND DATALCTOFIS = :pDATA AND "
                                     "CODIGOPESSOA = :pPESSOA";
        if (cfg.GetDeletarAnteriores()) {
            // The row is written as it stands: the stored one of the same key goes first.
            Conexao().Executar("DELETE FROM LCTOFISSPED1600 WHERE " + condicao, chave);
        } else if (ks::PegarTemRegistro(Conexao(), "LCTOFISSPED1600", "CODIGOPESSOA", condicao, chave)) {
            Aviso(DescricaoLinha() + "Registro 1600 data Emissão: " + data.ToString() + " Importado Anteriormente.");
            return;
        }
        NovaLinha(cfg, "LCTOFISSPED1600")
            .Set("DATALCTOFIS", data)
            .Set("CODIGOPESSOA", pessoa)
            .Set("CREDITO", Total(r, "TOT_CREDITO"))
            .Set("DEBITO", Total(r, "TOT_DEBITO"));
    });
}

TImpSpedFis1601::TImpSpedFis1601(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1601(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1601(reg); };
}

void TImpSpedFis1601::Processar1601(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro 1601...");
    Processar("Erro ao processar registro 1601: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        const std::string partIT = ks::Trim(r.FieldByName("COD_PART_IT").GetAsString());
        const int64_t ip = cfg.Processar0150 ? cfg.Processar0150(r.FieldByName("COD_PART_IP").GetAsString()) : 0;
        const int64_t it = cfg.Processar0150 ? cfg.Processar0150(partIT) : 0;
        if (FSeq == 0) {
            auto cur = Conexao().Abrir("SELECT MAX(IDLCTOFISSPED1601) FROM LCTOFISSPED1601");
            FSeq = (cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0) + 1;
        } else {
            ++FSeq;
        }
        if (ip == 0 || (it == 0 && !partIT.empty())) {
            if (cfg.Mensagens)
                cfg.Mensagens->AddInconsistencia(DescricaoLinha() +
                                                     "Pessoa informada no registro 1601 não foi encontrada no registro "
                                                     "0150, o registro foi ignorado.",
                                                 cfg.CaminhoArquivo);
            return;
        }
        const ks::TDateTime data = cfg.DataFinalArquivo.DateOf();
        // The key columns cannot be null: no intermediary is an empty code.
        const std::string codIP = std::to_string(ip), codIT = it > 0 ? std::to_string(it) : std::string();
        const ks::Currency vs = Total(r, "TOT_VS"), iss = Total(r, "TOT_ISS"), outros = Total(r, "TOT_OUTROS");
        const std::vector<ks::Variant> chave{cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), data, codIP, codIT};
        const std::string condicao = "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND DATALCTOFIS = :pDATA AND "
                                     "CODPARTIP = :pIP AND CODPARTIT = :pIT";
        std::vector<ks::Variant> igual = chave;
        igual.insert(igual.end(), {vs, iss, outros});
        if (ks::PegarTemRegistro(Conexao(), "LCTOFISSPED1601", "CODPARTIP",
                                 condicao + " AND TOTALBRUTO = :pVS AND TOTALISS = :pISS AND TOTALOUTROS = :pOUTROS",
                                 igual)) {
            --FSeq;
            if (!cfg.GetDeletarAnteriores())
                Aviso(DescricaoLinha() + "Registro 1601 data Emissão: " + data.ToString() +
                      " Importado Anteriormente.");
            return;
        }
        // The row is written as it stands: a stored one of the same key with other totals goes first.
        Conexao().Executar("DELETE FROM LCTOFISSPED1601 WHERE " + condicao, chave);
        NovaLinha(cfg, "LCTOFISSPED1601")
            .Set("DATALCTOFIS", data)
            .Set("IDLCTOFISSPED1601", FSeq)
            .SetTexto("CODPARTIP", codIP)
            .SetTexto("CODPARTIT", codIT)
            .Set("TOTALBRUTO", vs)
            .Set("TOTALISS", iss)
            .Set("TOTALOUTROS", outros);
    });
}

namespace {

// Register 1210: a use of the current credit.
class TImpSpedFis1210 : public TImpSpedFis {
public:
    TImpSpedFis1210(ks::TImporterFile& a, TConfigImpSpedFis& c, ks::TRecords& rs, const TImpSpedFis1200& credito)
        : TImpSpedFis(a, c), credito_(credito) {
        ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1210(rs);
        r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1210(reg); };
    }

private:
    void Processar1210(const ks::TRecord& r) {
        // A use needs a credit of its own 1200: never one that another 1200 made.
        if (!credito_.Atual())
            return;
        Envolver("Erro ao processar " + DescricaoLinha() + " Registro 1210", [&] {
            auto& cfg = ConfigImpSpedFis();
            const auto& c = *credito_.Atual();
            const int64_t operacao = OperacaoAjusteApuracao(Conexao(), 10, credito_.Estado(),
                                                            r.FieldByName("TIPO_UTIL").GetAsString(), cfg.DataInicial);
            if (operacao == 0) {
                if (cfg.Mensagens)
                    cfg.Mensagens->AddInconsistencia(DescricaoLinha() + " Registro 1210 ainda não possui tratamento no "
                                                                        "Torvane ou é inválido, o mesmo será ignorado.",
                                                     cfg.CaminhoArquivo);
                return;
            }
            int64_t& seq = FDicSeq[c.Operacao];
            if (seq == 0) {
                auto cur = Conexao().Abrir("SELECT MAX(SEQ) FROM CREDITOFISCALUTILICMS WHERE CODIGOEMPRESA = :pEMPRESA "
                                           "AND CODIGOESTAB = :pESTAB AND CODIGOOPERACAOFIS = :pOPER AND DATALCTOFIS = "
                                           ":pDATA",
                                           {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), c.Operacao, c.Data});
                seq = cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0;
            }
            ++seq;
            auto& u = NovaLinha(cfg, "CREDITOFISCALUTILICMS");
            u.Set("CODIGOOPERACAOFIS", c.Operacao)
                .Set("SEQCREDFIS", c.SeqCredFis)
                .Set("DATALCTOFIS", c.Data)
                .Set("SEQ", seq)
                .Set("CODIGOOPERACAOFISAJUS", operacao)
                .Set("VALORCREDUTILIZADO", r.FieldByName("VL_CRED_UTIL").GetAsCurrency())
                .Set("CHAVEDOCE", r.FieldByName("CHV_DOCe").GetAsString());
            if (const int64_t doc = r.FieldByName("NR_DOC").GetAsInteger(); doc != 0)
                u.Set("NUMERODOCUMENTO", std::to_string(doc));
        });
    }

    const TImpSpedFis1200& credito_;
    std::map<int64_t, int64_t> FDicSeq; // operation of the credit -> last SEQ given in this file
};

} // namespace

TImpSpedFis1200::TImpSpedFis1200(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBloco1Factory::CriarRegistro1200(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { Processar1200(reg); };
    FImpSpedFis1210 = std::make_unique<TImpSpedFis1210>(arquivo, config, r.GetRecords(), *this);
    uf_ = GetUFEstab();
}

TImpSpedFis1200::~TImpSpedFis1200() = default;

void TImpSpedFis1200::Processar1200(const ks::TRecord& r) {
    atual_.reset();
    Envolver("Erro ao processar " + DescricaoLinha() + "Registro 1200", [&] { Linha(r); });
}

void TImpSpedFis1200::Linha(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    const std::string codigo = r.FieldByName("COD_AJ_APUR").GetAsString();
    const int64_t operacao = OperacaoAjusteApuracao(Conexao(), 5, uf_, codigo, cfg.DataInicial);
    if (operacao == 0) {
        if (cfg.Mensagens)
            cfg.Mensagens->AddInconsistencia(DescricaoLinha() + "Registro 1200: O Ajuste " + codigo +
                                                 " ainda não possui tratamento no Torvane ou é inválido, o mesmo será "
                                                 "ignorado.",
                                             cfg.CaminhoArquivo);
        return;
    }
    // Checked and stored under the same day, the file's final date, so a second import finds the first.
    const ks::TDateTime data = cfg.DataFinalArquivo.DateOf();
    const std::vector<ks::Variant> chave{cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), operacao, data};
    const std::string condicao = "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND CODIGOOPERACAOFIS = :pOPER "
                                 "AND DATALCTOFIS = :pDATA";
    if (!cfg.GetDeletarAnteriores() &&
        ks::PegarTemRegistro(Conexao(), "CREDITOFISCALICMS", "CODIGOOPERACAOFIS", condicao, chave)) {
        Aviso(DescricaoLinha() + "Registro 1200: O Ajuste " + codigo + " importado anteriormente.");
        return;
    }
    const int64_t seq = SequenciaAjuste(Conexao(), FDicDeletar, operacao, cfg.GetDeletarAnteriores(),
                                        {"CREDITOFISCALUTILICMS", "CREDITOFISCALICMS"}, "CREDITOFISCALICMS",
                                        "SEQCREDFIS", condicao, chave);
    NovaLinha(cfg, "CREDITOFISCALICMS")
        .Set("CODIGOOPERACAOFIS", operacao)
        .Set("DATALCTOFIS", data)
        .Set("SEQCREDFIS", seq)
        .Set("SALDOCREDANT", r.FieldByName("SLD_CRED").GetAsCurrency())
        .Set("VALORCREDAPR", r.FieldByName("CRED_APR").GetAsCurrency())
        .Set("VALORCREDREC", r.FieldByName("CRED_RECEB").GetAsCurrency())
        .Set("VALORCREDUTIL", r.FieldByName("CRED_UTIL").GetAsCurrency())
        .Set("SALDOCREDATUAL", r.FieldByName("SLD_CRED_FIM").GetAsCurrency())
        .Set("ORIGEMDADO", 3);
    atual_ = TCredito{operacao, data, seq};
}

} // namespace kdox
