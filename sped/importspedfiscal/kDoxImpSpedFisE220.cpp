#include "sped/importspedfiscal/kDoxImpSpedFisE220.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TApuracaoImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TLinhaImport.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxImpSpedFisE111.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoEFactory.h"

namespace kdox {

namespace {

// Register E230: the documents and process of the current ST adjustment row, as text.
class TImpSpedFisE230 : public TImpSpedFis {
public:
    TImpSpedFisE230(ks::TImporterFile& a, TConfigImpSpedFis& c, ks::TRecords& rs, int tipo, TImpSpedFisE220& e220)
        : TImpSpedFis(a, c), e220_(e220) {
        ks::TRecord& r = TkDoxSpedFisBlocoEFactory::CriarRegistroE230(rs, tipo);
        r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarE230(reg); };
    }

private:
    void ProcessarE230(const ks::TRecord& r) {
        ks::TLinhaImport* o = e220_.Atual();
        if (!o)
            return;
        Envolver("Erro ao processar E230 ", [&] {
            o->Set("NUMERODOCUMENTO", r.FieldByName("NUM_DA").GetAsString())
                .Set("NUMEROPROCESSO", r.FieldByName("NUM_PROC").GetAsString())
                .Set("ORIGEMPROCESSO", r.FieldByName("IND_PROC").GetAsString())
                .Set("DESCRPROCESSO", r.FieldByName("PROC").GetAsString())
                .Set("COMPLEMENTO", r.FieldByName("TXT_COMPL").GetAsString());
        });
    }
    TImpSpedFisE220& e220_;
};

// Register E240: a document behind the current ST adjustment row, numbered from 1 under it.
class TImpSpedFisE240 : public TImpSpedFis {
public:
    TImpSpedFisE240(ks::TImporterFile& a, TConfigImpSpedFis& c, ks::TRecords& rs, int tipo, TImpSpedFisE220& e220)
        : TImpSpedFis(a, c), e220_(e220) {
        ks::TRecord& r = TkDoxSpedFisBlocoEFactory::CriarRegistroE240(rs, tipo);
        r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarE240(reg); };
    }

private:
    void ProcessarE240(const ks::TRecord& r) {
        const ks::TLinhaImport* o = e220_.Atual();
        if (!o)
            return;
        Envolver("Erro ao processar E240 ", [&] {
            auto& cfg = ConfigImpSpedFis();
            const std::string item = r.FieldByName("COD_ITEM").GetAsString();
            ks::TProduto* produto = !ks::Trim(item).empty() && cfg.Processar0200 ? cfg.Processar0200(item) : nullptr;
            auto obj = std::make_unique<ks::TLinhaImport>(ks::DescricaoApuracaoST("INFADICAPURACAOICMSST"));
            ks::TLinhaImport& i = *obj;
            for (const char* chave : {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOOPERACAOFIS", "DATALCTOFIS", "SEQ"})
                i.Set(chave, o->Valor(chave));
            i.Set("SEQINFADIC", e220_.ProximaLinhaInfAdic());
            i.Set("CODIGOPESSOA", cfg.Processar0150 ? cfg.Processar0150(r.FieldByName("COD_PART").GetAsString()) : 0);
            i.Set("CODIGOMODELO", RetornarCdModelo(r.FieldByName("COD_MOD").GetAsString(), false, 99));
            i.Set("SERIE", ks::UpperCase(r.FieldByName("SER").GetAsString()));
            i.Set("SUBSERIE", r.FieldByName("SUB").GetAsString());
            i.Set("NUMERONF", r.FieldByName("NUM_DOC").GetAsInteger());
            if (!r.FieldByName("DT_DOC").IsNull())
                i.Set("DATADOCUMENTO", r.FieldByName("DT_DOC").GetAsDateTime());
            if (produto)
                i.Set("CODIGOPRODUTO", produto->CodigoProduto.ValueOr(0));
            i.Set("VALORAJUSTE", r.FieldByName("VL_AJ_ITEM").GetAsCurrency());
            i.Set("CHAVENFE", r.FieldByName("CHV_DOCe").GetAsString());
            i.Set("ORIGEMDADO", 3);
            cfg.ImpFabrica->LstLctosCriados().push_back(std::move(obj));
        });
    }
    TImpSpedFisE220& e220_;
};

} // namespace

TImpSpedFisE220::TImpSpedFisE220(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, int tipoAjuste,
                                 const TImpSpedFisE111* e111)
    : TImpSpedFis(arquivo, config), FTipoAjuste(tipoAjuste), e111_(e111) {
    ks::TRecord& r = TkDoxSpedFisBlocoEFactory::CriarRegistroE220(arquivo.GetRecords(), tipoAjuste);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarE220(reg); };
    FImpSpedFisE230 = std::make_unique<TImpSpedFisE230>(arquivo, config, r.GetRecords(), tipoAjuste, *this);
    FImpSpedFisE240 = std::make_unique<TImpSpedFisE240>(arquivo, config, r.GetRecords(), tipoAjuste, *this);
}

TImpSpedFisE220::~TImpSpedFisE220() = default;

void TImpSpedFisE220::ProcessarE220(const ks::TRecord& r) {
    // An E220 that makes no row must not lend the previous adjustment to its own E230 and E240 lines.
    atual_ = nullptr;
    linhasInfAdic_ = 0;
    Envolver(DescricaoLinha() + " Erro ao processar Registro E220 ", [&] { Linha(r); });
}

void TImpSpedFisE220::Linha(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    const std::string uf = ks::UpperCase(cfg.SiglaEstadoEmpOri);
    if ((uf != "RS" && uf != "SC") || !e111_ || !e111_->Atual())
        return;
    const std::string codigo = r.FieldByName("COD_AJ_APUR").GetAsString();
    const int64_t operacao = OperacaoAjusteApuracao(Conexao(), FTipoAjuste, uf, codigo, cfg.DataInicial);
    if (operacao == 0) {
        if (cfg.Mensagens)
            cfg.Mensagens->AddInconsistencia(DescricaoLinha() + " Registro E220, ajuste " + codigo +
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
        !ks::PegarValorCampo(Conexao(), "OUTRAOPERACAOSUBTRIBUT", "SEQ", condicao, chave).IsNull()) {
        Aviso(DescricaoLinha() + " Registro E220, importado anteriormente.");
        return;
    }
    const int64_t seq = SequenciaAjuste(Conexao(), FDicDeletar, operacao, cfg.GetDeletarAnteriores(),
                                        {"INFADICAPURACAOICMSST", "OUTRAOPERACAOSUBTRIBUT"}, "OUTRAOPERACAOSUBTRIBUT",
                                        "SEQ", condicao, chave);
    auto obj = std::make_unique<ks::TLinhaImport>(ks::DescricaoApuracaoST("OUTRAOPERACAOSUBTRIBUT"));
    ks::TLinhaImport& o = *obj;
    o.Set("CODIGOEMPRESA", cfg.GetCodigoEmpresa())
        .Set("CODIGOESTAB", cfg.GetCodigoEstab())
        .Set("CODIGOOPERACAOFIS", operacao)
        .Set("DATALCTOFIS", data)
        .Set("SEQ", seq)
        .Set("VALOROUTRAOPERACAOFIS", r.FieldByName("VL_AJ_APUR").GetAsCurrency())
        .Set("SIGLAESTADO", uf)
        .Set("OBSERVOUTRAOPERACAOFIS", r.FieldByName("DESCR_COMPL_AJ").GetAsString().substr(0, 200))
        .Set("ORIGEMDADO", 3)
        .Set("CODIGOOPERACAOFISSPED", codigo);
    cfg.ImpFabrica->LstLctosCriados().push_back(std::move(obj));
    atual_ = &o;
}

} // namespace kdox
