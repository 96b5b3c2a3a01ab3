#include "sped/importspedfiscal/kDoxImpSpedFisE111.h"

#include <utility>

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TApuracaoImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoEFactory.h"

namespace kdox {

TImpSpedFisE111::TImpSpedFisE111(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, int tipoAjuste, std::string uf)
    : TImpSpedFis(arquivo, config), FTipoAjuste(tipoAjuste), uf_(std::move(uf)) {
    ks::TRecord& r = TkDoxSpedFisBlocoEFactory::CriarRegistroE111(arquivo.GetRecords(), tipoAjuste);
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarE111(reg); };
    FImpSpedFisE112 = std::make_unique<TImpSpedFisE112>(arquivo, config, r.GetRecords(), *this);
    FImpSpedFisE113 = std::make_unique<TImpSpedFisE113>(arquivo, config, r.GetRecords(), *this);
}

TImpSpedFisE111::~TImpSpedFisE111() = default;

std::string TImpSpedFisE111::NomeRegistro() const {
    return FTipoAjuste == 2 ? "E111" : FTipoAjuste == 15 ? "1921" : "";
}

int64_t OperacaoAjusteApuracao(ks::TnSQLConnection& conn, int tipoAjuste, const std::string& uf,
                               const std::string& codigo, ks::TDateTime data) {
    const std::string c = ks::Trim(codigo);
    const ks::Variant v = ks::PegarValorCampo(
        conn, "OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS",
        "TIPOAJUSTE = :pTIPO AND SIGLAESTADO = :pUF AND CODIGOAJUSTE = :pCODIGO AND DATAINICIAL <= :pDATA AND "
        "(DATAFINAL IS NULL OR DATAFINAL >= :pDATA) ORDER BY DATAINICIAL DESC",
        {static_cast<int64_t>(tipoAjuste), uf, c.size() > 2 ? c.substr(2) : std::string(), data});
    return v.IsNull() ? 0 : v.AsInteger();
}

int64_t SequenciaAjuste(ks::TnSQLConnection& conn, std::map<int64_t, int64_t>& dic, int64_t operacao, bool deletar,
                        const std::vector<std::string>& excluir, const std::string& tabela, const std::string& coluna,
                        const std::string& condicao, const std::vector<ks::Variant>& chave) {
    int64_t seq;
    if (auto it = dic.find(operacao); it != dic.end()) {
        seq = it->second + 1;
    } else {
        if (deletar)
            for (const std::string& t : excluir)
                conn.Executar("DELETE FROM " + t + " WHERE " + condicao, chave);
        auto cur = conn.Abrir("SELECT MAX(" + coluna + ") FROM " + tabela + " WHERE " + condicao, chave);
        seq = (cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0) + 1;
    }
    dic[operacao] = seq;
    return seq;
}

int64_t TImpSpedFisE111::OperacaoDoAjuste(const std::string& codigo) {
    return OperacaoAjusteApuracao(Conexao(), FTipoAjuste, uf_, codigo, ConfigImpSpedFis().DataInicial);
}

int64_t TImpSpedFisE111::OperacaoPorPrefixo(const std::string& codigo) {
    static const std::pair<const char*, int64_t> prefixos[] = {
        {"MG00", 23160}, {"MG01", 23275}, {"MG02", 23145}, {"MG03", 23245}, {"MG05", 23365}, {"RJ00", 31010},
        {"RJ01", 31116}, {"RJ02", 31263}, {"RJ03", 31301}, {"RJ04", 31409}, {"RJ05", 31010}};
    static const std::pair<const char*, int64_t> inteiros[] = {
        {"MG040001", 23325}, {"MG040002", 23320}, {"MG040003", 23310}, {"MG040004", 23310},
        {"MG040007", 23310}, {"MG040006", 23330}, {"MG049999", 23330}};
    const std::string c = ks::UpperCase(ks::Trim(codigo));
    for (const auto& [p, op] : prefixos)
        if (c.starts_with(p))
            return op;
    for (const auto& [p, op] : inteiros)
        if (c == p)
            return op;
    return 0;
}

void TImpSpedFisE111::Inconsistencia(const std::string& codigo) const {
    const auto& cfg = ConfigImpSpedFis();
    if (cfg.Mensagens)
        cfg.Mensagens->AddInconsistencia(DescricaoLinha() + "Registro " + NomeRegistro() + ": O Ajuste " + codigo +
                                             " ainda não possui tratamento no Torvane ou é inválido, o mesmo será "
                                             "ignorado.",
                                         cfg.CaminhoArquivo);
}

void TImpSpedFisE111::ProcessarE111(const ks::TRecord& r) {
    atual_ = nullptr;
    FImpSpedFisE113->Reiniciar();
    Envolver("Erro ao processar " + DescricaoLinha() + "Registro " + NomeRegistro(), [&] { Linha(r); });
}

void TImpSpedFisE111::Linha(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    const std::string codigo = r.FieldByName("COD_AJ_APUR").GetAsString();
    const bool porPrefixo = uf_ == "MG" || uf_ == "RJ";
    const int64_t operacao = porPrefixo ? OperacaoPorPrefixo(codigo) : OperacaoDoAjuste(codigo);
    if (operacao == 0)
        Inconsistencia(codigo);
    int64_t operacaoSped = 0;
    if (porPrefixo && (operacaoSped = OperacaoDoAjuste(codigo)) == 0)
        Inconsistencia(codigo);
    if (operacao == 0)
        return;
    const std::string tabela = "OUTRAOPERACAOICMS" + uf_;
    // Checked and stored under the same day, the file's final date, so a second import finds the first.
    const ks::TDateTime data = cfg.DataFinalArquivo.DateOf();
    const std::vector<ks::Variant> chave{cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), operacao, data};
    const std::string condicao = "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND CODIGOOPERACAOFIS = :pOPER "
                                 "AND DATALCTOFIS = :pDATA";
    if (!cfg.GetDeletarAnteriores() && !ks::PegarValorCampo(Conexao(), tabela, "SEQ", condicao, chave).IsNull()) {
        Aviso(DescricaoLinha() + "Registro " + NomeRegistro() + ": O Ajuste " + codigo + " importado anteriormente.");
        return;
    }
    const int64_t seq = SequenciaAjuste(Conexao(), FDicDeletar, operacao, cfg.GetDeletarAnteriores(),
                                        {"INFADICAPURACAOICMS" + uf_, tabela}, tabela, "SEQ", condicao, chave);
    auto& o = cfg.ImpFabrica->Novo<ks::TOutraOperacaoICMS>();
    o.Estado = uf_;
    o.CodigoEmpresa = cfg.GetCodigoEmpresa();
    o.CodigoEstab = cfg.GetCodigoEstab();
    o.CodigoOperacaoFis = operacao;
    o.DataLctoFis = data;
    o.Seq = seq;
    o.ValorOutraOperacaoFis = r.FieldByName("VL_AJ_APUR").GetAsCurrency();
    const std::string descr = r.FieldByName("DESCR_COMPL_AJ").GetAsString();
    o.ObservOutraOperacaoFis = uf_ == "SC" ? descr : descr.substr(0, 200);
    o.OrigemDado = 3;
    if (porPrefixo)
        o.CodigoOperacaoFisSped = operacaoSped;
    atual_ = &o;
}

TImpSpedFisE112::TImpSpedFisE112(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros,
                                 TImpSpedFisE111& e111)
    : TImpSpedFis(arquivo, config), e111_(e111) {
    ks::TRecord& r = TkDoxSpedFisBlocoEFactory::CriarRegistroE112(registros, e111.TipoAjuste());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarE112(reg); };
}

void TImpSpedFisE112::ProcessarE112(const ks::TRecord& r) {
    ks::TOutraOperacaoICMS* o = e111_.Atual();
    if (!o)
        return;
    Envolver("Erro ao processar " + DescricaoLinha() + " Registro " + (e111_.TipoAjuste() == 15 ? "1922" : "E112"),
             [&] {
                 o->NumeroDA = r.FieldByName("NUM_DA").GetAsString();
                 o->NumeroProcesso = r.FieldByName("NUM_PROC").GetAsString();
                 o->IndProcesso = r.FieldByName("IND_PROC").GetAsString();
                 o->DescrProcesso = r.FieldByName("PROC").GetAsString();
                 o->TxtCompl = r.FieldByName("TXT_COMPL").GetAsString();
             });
}

TImpSpedFisE113::TImpSpedFisE113(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros,
                                 TImpSpedFisE111& e111)
    : TImpSpedFis(arquivo, config), e111_(e111) {
    ks::TRecord& r = TkDoxSpedFisBlocoEFactory::CriarRegistroE113(registros, e111.TipoAjuste());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarE113(reg); };
}

void TImpSpedFisE113::ProcessarE113(const ks::TRecord& r) {
    const ks::TOutraOperacaoICMS* o = e111_.Atual();
    if (!o)
        return;
    Envolver("Erro ao processar " + DescricaoLinha() + " Registro " + e111_.NomeRegistro(), [&] {
        auto& cfg = ConfigImpSpedFis();
        const std::string item = r.FieldByName("COD_ITEM").GetAsString();
        ks::TProduto* produto = (!ks::Trim(item).empty() && cfg.Processar0200) ? cfg.Processar0200(item) : nullptr;
        auto& i = cfg.ImpFabrica->Novo<ks::TInfAdicApuracaoICMS>();
        i.Estado = o->Estado;
        i.CodigoEmpresa = o->CodigoEmpresa;
        i.CodigoEstab = o->CodigoEstab;
        i.CodigoOperacaoFis = o->CodigoOperacaoFis;
        i.DataLctoFis = o->DataLctoFis;
        i.Seq = o->Seq;
        i.SeqInfAdic = ++linhas_;
        i.CodigoPessoa = cfg.Processar0150 ? cfg.Processar0150(r.FieldByName("COD_PART").GetAsString()) : 0;
        i.CodigoModelo = RetornarCdModelo(r.FieldByName("COD_MOD").GetAsString(), false, 99);
        i.Serie = ks::UpperCase(r.FieldByName("SER").GetAsString());
        i.SubSerie = r.FieldByName("SUB").GetAsString();
        i.NumeroNF = r.FieldByName("NUM_DOC").GetAsInteger();
        i.DataDocumento = r.FieldByName("DT_DOC").GetAsDateTime();
        if (produto)
            i.CodigoProduto = produto->CodigoProduto;
        i.ValorAjuste = r.FieldByName("VL_AJ_ITEM").GetAsCurrency();
        i.ChaveNFe = r.FieldByName("CHV_DOCe").GetAsString();
    });
}

} // namespace kdox
