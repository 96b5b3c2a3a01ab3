#include "sped/importspedfiscal/kDoxImpSpedFisH010.h"

#include "shell/core/Text.h"
#include "shell/db/SQLRotinas.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TCadastrosImport.h"
#include "shell/fiscal/TEstoqueImport.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/msg/TnControleMensagem.h"
#include "sped/importspedfiscal/kDoxImpSpedFisH020.h"
#include "sped/importspedfiscal/kDoxImpSpedFisH030.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoHFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

TImpSpedFisH010::TImpSpedFisH010(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords&)
    : TImpSpedFis(arquivo, config) {
    // Block H's layouts all sit in the parser's own list, so that H020 and H030 are found after any H010.
    ks::TRecord& r = TkDoxSpedFisBlocoHFactory::CriarRegistroH010(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarH010(reg); };
    FImpSpedFisH020 = std::make_unique<TImpSpedFisH020>(arquivo, config, r.GetRecords(), *this);
    FImpSpedFisH030 = std::make_unique<TImpSpedFisH030>(arquivo, config, r.GetRecords(), *this);
}

TImpSpedFisH010::~TImpSpedFisH010() = default;

void TImpSpedFisH010::SetProcessarRegistro(bool v) {
    FProcessarRegistro = v;
    FImpSpedFisH020->SetProcessarRegistro(v);
    FImpSpedFisH030->SetProcessarRegistro(v);
    linhaAtual_.reset();
    FLctoInv = nullptr;
    FImpSpedFisH030->SetLctoInv(nullptr);
}

void TImpSpedFisH010::ProcessarH010(const ks::TRecord& r) {
    if (!FProcessarRegistro)
        return;
    auto& cfg = ConfigImpSpedFis();
    linhaAtual_.reset();
    FLctoInv = nullptr;
    FImpSpedFisH030->SetLctoInv(nullptr);
    auto& lista = cfg.ImpFabrica->LstLctosCriados();
    if (static_cast<int>(lista.size()) > cfg.LimiteBD && cfg.Gravar) {
        // Everything in the list is written now: the rows made so far take their later totals as updates.
        for (auto& [chave, info] : FInvProcessado)
            info.FLctoInv = nullptr;
        cfg.Gravar(lista);
    }
    IncrementarProgresso();
    MensagemProgresso("Processando registro H010...");
    if (!cfg.CfgImpSPEDFis || !cfg.CfgImpSPEDFis->GetDetalharProduto())
        return;
    Processar("Erro ao processar H010: ", [&] {
        ks::TProduto* produto =
            cfg.Processar0200 ? cfg.Processar0200(r.FieldByName("COD_ITEM").GetAsString()) : nullptr;
        const std::string part = r.FieldByName("COD_PART").GetAsString();
        FCodigoPessoa = (cfg.Processar0150 && !ks::Trim(part).empty()) ? cfg.Processar0150(part) : 0;
        if (!produto)
            return;
        ProcessarH010LctoInv(r, *produto);
        ProcessarH010LctoInvPropridade(r);
    });
}

void TImpSpedFisH010::ProcessarH010LctoInv(const ks::TRecord& r, const ks::TProduto& produto) {
    auto& cfg = ConfigImpSpedFis();
    const int64_t codigo = produto.CodigoProduto.ValueOr(0);
    // The reason is part of the key: two inventories of one month with different reasons are different rows.
    const std::string chave =
        std::to_string(codigo) + ";" + FDataInventario.ToString() + ";" + std::to_string(FMotivoInventario);
    auto [it, novo] = FInvProcessado.try_emplace(chave);
    TInfoLctoInv& info = it->second;
    if (novo) {
        auto& e = cfg.ImpFabrica->Novo<ks::TLCTOINV>();
        e.CodigoEmpresa = info.CodigoEmpresa = cfg.GetCodigoEmpresa();
        e.CodigoEstab = info.CodigoEstab = cfg.GetCodigoEstab();
        e.CodigoProduto = info.CodigoProduto = codigo;
        e.MotivoInventario = info.MotivoInventario = FMotivoInventario;
        info.DataInvent = FDataInventario;
        e.DataInvent = FDataInventario;
        e.DescrComplementar = r.FieldByName("TXT_COMP").GetAsString().substr(0, 40);
        e.DataHoraLctoInv = ks::TDateTime::Now();
        if (cfg.CodigoUsuario != 0)
            e.CodigoUsuario = cfg.CodigoUsuario;
        e.OrigemDado = 3;
        e.ValorMedioICMS.Clear();
        e.ValorMedioICMSST.Clear();
        e.ValorMedioBCICMSST.Clear();
        e.ValorMedioFCP.Clear();
        info.FLctoInv = &e;
    }
    const ks::Decimal qtd = r.FieldByName("QTD").GetAsDecimal();
    info.Quantidade = info.Quantidade + qtd;
    info.ValorIR = info.ValorIR + r.FieldByName("VL_ITEM_IR").GetAsCurrency();
    info.Total += (qtd * r.FieldByName("VL_UNIT").GetAsDecimal()).ToDouble();
    const ks::Decimal preco = info.Quantidade > ks::Decimal()
                                  ? ks::Decimal::FromDouble(info.Total / info.Quantidade.ToDouble(), 6)
                                  : ks::Decimal::FromInt(0);
    if (info.FLctoInv) {
        info.FLctoInv->QtdeEstoque = info.Quantidade;
        info.FLctoInv->PrecoUnit = preco;
        info.FLctoInv->ValorIR = info.ValorIR;
    } else {
        AtualizarGravado(info, {{"VALORIR", ks::Variant(info.ValorIR)},
                                {"QTDEESTOQUE", ks::Variant(info.Quantidade)},
                                {"PRECOUNIT", ks::Variant(preco)}});
    }
    FLctoInv = &info;
    FImpSpedFisH030->SetLctoInv(&info);
}

void TImpSpedFisH010::AtualizarGravado(const TInfoLctoInv& info,
                                       std::vector<std::pair<std::string, ks::Variant>> valores) {
    auto& u = ConfigImpSpedFis().ImpFabrica->Novo<ks::TUpdateProduto>();
    u.Tabela = "LCTOINV";
    u.Valores = std::move(valores);
    u.Chave = {{"CODIGOEMPRESA", ks::Variant(info.CodigoEmpresa)},
               {"CODIGOESTAB", ks::Variant(info.CodigoEstab)},
               {"DATAINVENT", ks::Variant(info.DataInvent)},
               {"MOTIVOINVENTARIO", ks::Variant(info.MotivoInventario)},
               {"CODIGOPRODUTO", ks::Variant(info.CodigoProduto)}};
}

bool TImpSpedFisH010::ContaExiste(int64_t conta) {
    auto [it, novo] = FListaCONTAPROCURADAS.try_emplace(conta, false);
    if (novo)
        it->second = ks::PegarTemRegistro(Conexao(), "PLANOESPEC", "CODIGOEMPRESA",
                                          "CODIGOEMPRESA = :pEMPRESA AND CONTACTB = :pCONTA",
                                          {ConfigImpSpedFis().GetCodigoEmpresa(), conta});
    return it->second;
}

void TImpSpedFisH010::ProcessarH010LctoInvPropridade(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    TInfoLctoInv& info = *FLctoInv;
    // Item rows carry their inventory row's key, so they are written in any batch, before or after it.
    auto& p = cfg.ImpFabrica->Novo<ks::TLCTOINVPROPRIEDADE>();
    info.CopiarChave(p);
    p.Seq = ++info.Linhas;
    p.IndicadorPropriedade = ks::StrToIntDef(ks::Trim(r.FieldByName("IND_PROP").GetAsString()), 0);
    const std::string cta = ks::Trim(r.FieldByName("COD_CTA").GetAsString());
    if (!cta.empty()) {
        const int64_t conta = ks::StrToIntDef(cta, 0);
        if (conta != 0 && ContaExiste(conta)) {
            p.ContaCtb = conta;
        } else if (cfg.Mensagens) {
            cfg.Mensagens->AddInconsistencia(DescricaoLinha() + "Registro H010: A conta Contábil " + cta +
                                                 " informada é inválida, o registro será importado sem a mesma.",
                                             cfg.CaminhoArquivo);
        }
    }
    p.Quantidade = r.FieldByName("QTD").GetAsDecimal();
    p.PrecoUnit = r.FieldByName("VL_UNIT").GetAsDecimal();
    p.ValorIR = r.FieldByName("VL_ITEM_IR").GetAsCurrency();
    if (FCodigoPessoa != 0)
        p.CodigoPessoaPart = FCodigoPessoa;
    linhaAtual_ = TLinhaInventario{&info, p.Seq.Value()};
}

} // namespace kdox
