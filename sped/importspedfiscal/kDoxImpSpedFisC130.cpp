#include "sped/importspedfiscal/kDoxImpSpedFisC130.h"

#include "shell/controls/ControleISSQN.h"
#include "shell/controls/OpcoesPisCofins.h"
#include "shell/controls/UtilCfgEmpresaFis.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

namespace {

// Rate in percent of `valor` over `base`, at two places; 0 for a zero base.
ks::Currency Aliquota(ks::Currency valor, ks::Currency base) {
    return ks::Currency::FromDouble(ks::RoundValor(ks::Dividir(valor.ToDouble(), base.ToDouble()) * 100, 2));
}

} // namespace

TImpSpedFisC130::TImpSpedFisC130(ks::TImporterFile& arquivo, ks::TRecords& registros, TConfigImpSpedFis& config,
                                 TImpSpedFisC100& c100)
    : TImpSpedFisDetalheC100(arquivo, TkDoxSpedFisBlocoCFactory::CriarRegistroC130(registros), config, c100,
                             "Erro ao processar C130: ", TMovimentos::Saidas) {}

TImpSpedFisC130::~TImpSpedFisC130() = default;

bool TImpSpedFisC130::PessoaEncontradaNaoOrgaoPublico(const ks::TLctoFis& e) {
    if (e.CodigoPessoa.IsNull())
        return false;
    auto cur = Conexao().Abrir("SELECT ORGAOPUBLICO FROM PESSOA WHERE CODIGOPESSOA = :pCodigoPessoa",
                               {e.CodigoPessoa.Value()});
    return cur->Proximo() && cur->Valor(0).AsIntegerDef(0) == 0;
}

void TImpSpedFisC130::Preencher(const ks::TRecord& r, ks::TLctoFis& e) {
    auto& cfg = ConfigImpSpedFis();
    auto val = [&](const char* c) { return r.FieldByName(c).GetAsCurrency(); };
    if (!issqn_) {
        issqn_ = std::make_unique<ks::ControleISSQN>(Conexao());
        issqn_->SetCodigoEmpresa(static_cast<int>(cfg.GetCodigoEmpresa()));
        issqn_->SetCodigoEstab(static_cast<int>(cfg.GetCodigoEstab()));
        cfgEmpresa_ = std::make_unique<ks::UtilCfgEmpresaFis>(Conexao());
        opcaoEFD_ = std::make_unique<ks::ControleOpcaoEFD>();
        opcaoEFD_->Carregar(Conexao(), cfg.GetCodigoEmpresa(), cfg.DataInicial);
    }
    const ks::TDateTime data = e.DataLctoFis.ValueOr(ks::TDateTime());

    auto& ret = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiRetido>(e.Lado());
    ret.BaseCalculoINSS = val("VL_BC_PREV");
    ret.ValorINSS = val("VL_PREV");
    ret.AliqINSS = Aliquota(val("VL_PREV"), val("VL_BC_PREV"));
    if (cfg.CfgImpSPEDFis && cfg.CfgImpSPEDFis->GetC130GravaISSRetido()) {
        ret.BaseCalculoISSQN = val("VL_BC_ISSQN");
        ret.ValorISSQN = val("VL_ISSQN");
        ret.AliqISSQN = Aliquota(val("VL_ISSQN"), val("VL_BC_ISSQN"));
    }
    ret.BaseCalculoIRRF = val("VL_BC_IRRF");
    ret.ValorIRRF = val("VL_IRRF");
    ret.AliqIRRF = Aliquota(val("VL_IRRF"), val("VL_BC_IRRF"));
    if (cfg.CfgImpSPEDFis) {
        ret.CodigoImpostoIRRF = cfg.CfgImpSPEDFis->GetC130CodImpostoIRRF();
        ret.VariacaoImpostoIRRF = cfg.CfgImpSPEDFis->GetC130VarImpostoIRRF();
    }
    ret.DataHoraLctoFis = ks::TDateTime::Now();
    if (cfg.CodigoUsuario)
        ret.CodigoUsuario = cfg.CodigoUsuario;
    ret.TipoRetencao = 3;
    ret.SituacaoPis = ret.SituacaoCofins = ret.SituacaoCSLL = ret.SituacaoIRPJ = ret.SituacaoIRRF = ret.SituacaoISSQN =
        1;

    // The payment table is keyed by its sequence, so the payments of one document are numbered in the order made.
    int64_t seq = 0;
    auto pagamento = [&](int64_t tipo, ks::Nullable<ks::Currency> base, ks::Nullable<ks::Currency> valor) {
        if (valor.ValueOr(ks::Currency()) <= ks::Currency())
            return;
        auto& p = cfg.ImpFabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiRetidoPagamento>(e.Lado());
        p.Seq = ++seq;
        p.TipoImposto = tipo;
        p.DataPagamento = e.DataLctoFis;
        p.BaseCalculo = base.ValueOr(ks::Currency());
        p.Valor = valor;
    };
    if (!issqn_->ControlaRecebimento(data)) {
        ret.SituacaoISSQN = 3;
        pagamento(23, ret.BaseCalculoISSQN, ret.ValorISSQN);
    }
    const int64_t empresa = cfg.GetCodigoEmpresa();
    if (!cfgEmpresa_->GetUsaPgtoSaiRetPisCofinsCsll(empresa) &&
        (!opcaoEFD_->GetControlaDiferimento() || PessoaEncontradaNaoOrgaoPublico(e))) {
        ret.SituacaoPis = ret.SituacaoCofins = ret.SituacaoCSLL = 3;
        pagamento(24, ret.BaseCalculoPis, ret.ValorPis);
        pagamento(25, ret.BaseCalculoCofins, ret.ValorCofins);
        pagamento(26, ret.BaseCalculoCSLL, ret.ValorCSLL);
    }
    if (!cfgEmpresa_->GetUsaPgtoSaiRetido(empresa)) {
        ret.SituacaoIRPJ = ret.SituacaoIRRF = 3;
        pagamento(21, ret.BaseCalculoIRPJ, ret.ValorIRPJ);
        pagamento(20, ret.BaseCalculoIRRF, ret.ValorIRRF);
    }
}

} // namespace kdox
