#include "sped/importspedfiscal/kDoxImpSpedFisC400.h"

#include <algorithm>

#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/InscricaoFederal.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TReducaoZImport.h"
#include "shell/fiscal/TnUtilPessoaSPED.h"
#include "sped/importspedfiscal/kDoxImpSpedFisEquipamentos.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoCFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

using ks::Currency;

namespace {

// CRC-16/ARC (reflected polynomial 0xA001, initial value 0) over the text's bytes.
uint16_t Crc16(const std::string& texto) {
    uint16_t crc = 0;
    for (unsigned char c : texto) {
        crc ^= c;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

Currency Vlr(const ks::TRecord& r, const char* campo) {
    return r.FieldByName(campo).GetAsCurrency();
}

std::string Txt(const ks::TRecord& r, const char* campo) {
    return r.FieldByName(campo).GetAsString();
}

Currency Arredondar(const Currency& v) {
    return Currency::FromDouble(ks::RoundValor(v.ToDouble(), 2));
}

// The text of a rate as the reconciliation keys write it.
std::string TextoAliquota(const Currency& v) {
    return ks::FloatToStr(v.ToDouble());
}

} // namespace

// ---- base: printer, reduction Z, totalizers ----

TImpSpedFisC400::TImpSpedFisC400(ks::TImporterFile& arquivo, TConfigImpSpedFis& config,
                                 const std::vector<std::string>& registros)
    : TImpSpedFis(arquivo, config), registros_(arquivo.GetRecords()) {
    TkDoxSpedFisBlocoCFactory::CriarRegistrosC400(registros_, registros);
    if (auto* r = Registro("C400"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC400(reg); };
    if (auto* r = Registro("C405"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC405(reg); };
    if (auto* r = Registro("C420"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC420(reg); };
}

TImpSpedFisC400::~TImpSpedFisC400() = default;

ks::TRecord* TImpSpedFisC400::Registro(const std::string& reg) const {
    static const std::map<std::string, std::vector<std::string>> caminhos{{"C400", {"C400"}},
                                                                          {"C405", {"C400", "C405"}},
                                                                          {"C420", {"C400", "C405", "C420"}},
                                                                          {"C460", {"C400", "C405", "C460"}},
                                                                          {"C470", {"C400", "C405", "C460", "C470"}},
                                                                          {"C490", {"C400", "C405", "C490"}}};
    auto it = caminhos.find(reg);
    if (it == caminhos.end())
        return nullptr;
    const ks::TRecords* lista = &registros_;
    ks::TRecord* r = nullptr;
    for (const auto& nome : it->second) {
        r = lista->FindRecordByName(nome);
        if (!r)
            return nullptr;
        lista = &r->GetRecords();
    }
    return r;
}

ks::Nullable<int64_t> TImpSpedFisC400::GetCodigoUsuario() const {
    const int64_t u = ConfigImpSpedFis().CodigoUsuario;
    return u > 0 ? ks::Nullable<int64_t>(u) : ks::Nullable<int64_t>();
}

std::string TImpSpedFisC400::ChaveOrigem(const std::string& especie, const std::string& texto) {
    return especie + " " + std::to_string(Crc16(texto));
}

int64_t TImpSpedFisC400::ProcurarImpFiscal(const std::string& numeroSerie) {
    return Equipamentos().ProcurarImpFiscal(numeroSerie);
}

std::string TImpSpedFisC400::GetNrCaixa(int64_t codigoImpressora) const {
    return Equipamentos().NrCaixa(codigoImpressora);
}

TEquipamentosImportados& TImpSpedFisC400::Equipamentos() const {
    auto* e = ConfigImpSpedFis().Equipamentos;
    if (!e)
        throw ks::Exception("Importação sem cadastro de equipamentos");
    return *e;
}

void TImpSpedFisC400::ProcessarC400(const ks::TRecord& r) {
    MensagemProgresso("Processando registro C400...");
    IncrementarProgresso();
    auto& cfg = ConfigImpSpedFis();
    cfg.Movimento = 1;
    if (!ValidarMovimento())
        return;
    Processar("Erro ao processar C400: ", [&] {
        auto* fabrica = cfg.ImpFabrica;
        if (FPrimeiraEntrada && fabrica && !fabrica->LstLctosCriados().empty() && cfg.Gravar) {
            Descarregar();
            FPrimeiraEntrada = false;
        }
        RegistrarImpressora(r);
    });
}

void TImpSpedFisC400::RegistrarImpressora(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    const std::string serie = Txt(r, "ECF_FAB");
    CodigoImpFiscal = cfg.ImpFabrica
                          ? Equipamentos().ImpFiscal(serie, Txt(r, "ECF_MOD"),
                                                     ks::StrToIntDef(ks::Trim(Txt(r, "ECF_CX")), 0), *cfg.ImpFabrica)
                          : ProcurarImpFiscal(serie);
    if (CodigoImpFiscal == -1)
        Erro("Linha: " + std::to_string(ImporterFile().LinhaAtual()) +
             ". Equipamento ECF não Cadastrado! Número de série de fabricação: " + serie);
}

std::string TImpSpedFisC400::ChaveProcessada() const {
    return std::to_string(CodigoImpFiscal) + ";" + DataLctoFis.ToString() + ";" + std::to_string(ContadorReducaoZ) +
           ";" + ChaveOriReducaoZ;
}

std::string TImpSpedFisC400::ChaveEncontrada() const {
    const auto& cfg = ConfigImpSpedFis();
    return std::to_string(cfg.GetCodigoEmpresa()) + ";" + std::to_string(cfg.GetCodigoEstab()) + ";" +
           std::to_string(CodigoImpFiscal) + ";" + DataLctoFis.ToString() + ";" + std::to_string(ContadorReducaoZ);
}

bool TImpSpedFisC400::ExisteReducaoZ(bool porContador) {
    const auto& cfg = ConfigImpSpedFis();
    const std::vector<ks::Variant> params{cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), CodigoImpFiscal, DataLctoFis,
                                          ContadorReducaoZ};
    const std::string onde = " FROM LCTOFISSAIREDUCAOZ LZ WHERE LZ.CODIGOEMPRESA = :pEMPRESA AND LZ.CODIGOESTAB = "
                             ":pESTAB AND LZ.CODIGOIMPRESSORAFISCAL = :pIMPRESSORA AND LZ.DATALCTOFIS = :pDATA AND "
                             "LZ.CONTADORREDUCAOZ = :pCRZ";
    if (porContador) {
        if (listaProcessados_.count(ChaveProcessada()))
            return true;
        if (cfg.GetDeletarAnteriores())
            return false;
        if (listaReducaoZ_.count(ChaveEncontrada() + ";"))
            return true;
        auto cur = Conexao().Abrir("SELECT LZ.CODIGOIMPRESSORAFISCAL" + onde, params);
        if (!cur->Proximo())
            return false;
        listaReducaoZ_.insert(ChaveEncontrada() + ";");
        return true;
    }
    const std::string chave = ChaveEncontrada() + ";" + ChaveOriReducaoZ;
    if (listaReducaoZ_.count(chave))
        return true;
    auto p = params;
    p.emplace_back(ChaveOriReducaoZ);
    auto cur = Conexao().Abrir("SELECT LZ.CODIGOIMPRESSORAFISCAL" + onde + " AND LZ.CHAVEORIGEM = :pCHAVE", p);
    if (!cur->Proximo())
        return false;
    listaReducaoZ_.insert(chave);
    return true;
}

bool TImpSpedFisC400::ValidarReducaoZ(const ks::TRecord& r) {
    const auto& cfg = ConfigImpSpedFis();
    DataLctoFis = r.FieldByName("DT_DOC").GetAsDateTime();
    ContadorReducaoZ = Vlr(r, "CRZ").Trunc();
    const std::string linha = "Linha: " + std::to_string(ImporterFile().LinhaAtual()) + ". ";
    const std::string equip = "Lançamento Redução Z, Equipamento: " + std::to_string(CodigoImpFiscal) +
                              " Data Emissão: " + DataLctoFis.Format("dd/mm/yyyy");
    if (DataLctoFis.Value() < cfg.DataInicial.Value() || DataLctoFis.Value() > cfg.DataFinal.Value()) {
        Aviso(linha + equip + " Encontra-se fora do período selecionado.");
        return false;
    }
    ChaveOriReducaoZ = ChaveOrigem("CF", std::to_string(cfg.GetCodigoEmpresa()) + std::to_string(cfg.GetCodigoEstab()) +
                                             std::to_string(CodigoImpFiscal) + "CF" + DataLctoFis.ToString());
    const bool a = ExisteReducaoZ(true);
    if (a && !cfg.GetDeletarAnteriores())
        Aviso(equip + " Digitado ou Importado Anteriormente.");
    if (a || cfg.GetDeletarAnteriores())
        return !a;
    if (ExisteReducaoZ(false)) {
        Aviso(linha + equip + " Importado Anteriormente.");
        return false;
    }
    return true;
}

int64_t TImpSpedFisC400::GetCupomInicial(int64_t impressora, ks::TDateTime data, int64_t ultimoCupom) {
    const auto& cfg = ConfigImpSpedFis();
    if (!cuponsCarregados_) {
        cuponsCarregados_ = true;
        auto cur = Conexao().Abrir(
            "SELECT I.CODIGOIMPRESSORAFISCAL, I.INCREMENTOREDUCAOZ, L.DATALCTOFIS, MAX(L.CUPOMFINAL) CUPOMFINAL FROM "
            "IMPRESSORAFISCAL I LEFT JOIN LCTOFISSAIREDUCAOZ L ON I.CODIGOEMPRESA = L.CODIGOEMPRESA AND "
            "I.CODIGOESTAB = L.CODIGOESTAB AND I.CODIGOIMPRESSORAFISCAL = L.CODIGOIMPRESSORAFISCAL WHERE "
            "I.CODIGOEMPRESA = :pCodigoEmpresa AND I.CODIGOESTAB = :pCodigoEstab AND L.DATALCTOFIS <= :pDataInicial "
            "GROUP BY I.CODIGOIMPRESSORAFISCAL, I.INCREMENTOREDUCAOZ, L.DATALCTOFIS ORDER BY "
            "I.CODIGOIMPRESSORAFISCAL, L.DATALCTOFIS",
            {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), cfg.DataInicial});
        while (cur->Proximo()) {
            TCupomDia c;
            c.incremento = cur->Valor(1).IsNull() ? 0 : cur->Valor(1).AsInteger();
            c.cupomFinal = cur->Valor(3).IsNull() ? 0 : cur->Valor(3).AsInteger();
            cupons_[cur->Valor(0).AsInteger()][cur->Valor(2).AsDateTime().Value()] = c;
        }
    }
    auto& dias = cupons_[impressora];
    int64_t incremento = 1, anterior = 0;
    // The last day on or before the reduction's.
    if (auto it = dias.upper_bound(data.Value()); it != dias.begin()) {
        --it;
        incremento = it->second.incremento != 0 ? it->second.incremento : 1;
        anterior = it->second.cupomFinal;
    }
    int64_t r = ultimoCupom;
    if (anterior != 0)
        r = anterior + incremento;
    if (r > ultimoCupom)
        r = ultimoCupom;
    if (!dias.count(data.Value()))
        dias[data.Value()] = TCupomDia{incremento, ultimoCupom};
    return r;
}

void TImpSpedFisC400::AtribuirNroMapaResumo() {
    const auto& cfg = ConfigImpSpedFis();
    auto it = ctrlNroMapaResumo_.find(CodigoImpFiscal);
    if (it == ctrlNroMapaResumo_.end()) {
        auto cur = Conexao().Abrir("SELECT MAX(NROMAPARESUMO) FROM LCTOFISSAIREDUCAOZ WHERE CODIGOEMPRESA = :pEMPRESA "
                                   "AND CODIGOESTAB = :pESTAB AND CODIGOIMPRESSORAFISCAL = :pIMPRESSORA",
                                   {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), CodigoImpFiscal});
        const int64_t maior = cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0;
        it = ctrlNroMapaResumo_.emplace(CodigoImpFiscal, maior + 1).first;
    }
    // A printer without earlier map numbers gets none.
    if (it->second < 2)
        return;
    FReducaoZ->NroMapaResumo = it->second++;
}

void TImpSpedFisC400::ProcessarC405(const ks::TRecord& r) {
    MensagemProgresso("Processando registro C405...");
    IncrementarProgresso();
    ProcessarReducaoZ = false;
    if (!ValidarMovimento())
        return;
    try {
        Processar("Erro ao processar C405: ", [&] { Reducao(r); });
    } catch (...) {
        // A reduction whose line failed leaves nothing half-built behind.
        CancelarReducaoZ();
        ProcessarReducaoZ = false;
        throw;
    }
}

void TImpSpedFisC400::Reducao(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto* fabrica = cfg.ImpFabrica;
    if (!fabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    FReducaoZ = nullptr;
    FLctoFisSai = nullptr;
    fabrica->LimparReferencias();
    if (static_cast<int64_t>(fabrica->LstLctosCriados().size()) > cfg.LimiteBD && cfg.Gravar)
        Descarregar();
    reducaoZICMS_.clear();
    FReducaoZ = &fabrica->Novo<ks::TLctoFisSaiReducaoZ>();
    if (cfg.GetDeletarAnteriores()) {
        FReducaoZ->DeletarAnterior = true;
        FReducaoZ->CamposSubstituicao = {"CODIGOEMPRESA", "CodigoImpressoraFiscal", "CODIGOESTAB", "DataLctoFis",
                                         "CONTADORREDUCAOZ"};
    }
    ValorCanceladoICMS = ValorDescontoICMS = ValorCanceladoISSQN = ValorDescontoISSQN = TotalBruto = Currency();
    DataLctoFis = ks::TDateTime();
    CupomInicial = CupomFinal = 0;
    if (!ValidarReducaoZ(r)) {
        CancelarReducaoZ();
        return;
    }
    ProcessarReducaoZ = true;
    const auto inteiro = [&](const char* campo) { return Vlr(r, campo).Trunc(); };
    const int64_t cooFin = inteiro("NUM_COO_FIN");
    const int64_t primeiro = GetCupomInicial(CodigoImpFiscal, DataLctoFis, cooFin);
    CodigoReducaoZ =
        ks::TProximoCodigo(Conexao()).Reservar("LCTOFISSAIREDUCAOZ", "CODIGOREDUCAOZ", cfg.GetCodigoEmpresa());
    ks::TLctoFisSaiReducaoZ& z = *FReducaoZ;
    z.CodigoReducaoZ = CodigoReducaoZ;
    z.CupomInicial = primeiro;
    z.CupomFinal = cooFin != 0 ? cooFin : primeiro;
    CupomInicial = primeiro;
    CupomFinal = z.CupomFinal.Value();
    AtribuirNroMapaResumo();
    z.CodigoImpressoraFiscal = CodigoImpFiscal;
    z.CodigoEmpresa = cfg.GetCodigoEmpresa();
    z.CodigoEstab = cfg.GetCodigoEstab();
    z.DataLctoFis = DataLctoFis;
    z.ContadorReducaoZ = ContadorReducaoZ;
    z.ContadorReinicioOperacao = inteiro("CRO");
    z.TotalBruto = Vlr(r, "VL_BRT");
    z.TotalGeral = Vlr(r, "GT_FIN");
    z.DataHoraLctoRedZ = ks::TDateTime::Now();
    z.OrigemDado = 3;
    z.CodigoUsuario = GetCodigoUsuario();
    z.ChaveOrigem = ChaveOriReducaoZ;
    // The import leaves the non-fiscal operations, the IOF and the observation empty.
    z.OpNaoFis.Clear();
    z.OpNaoFisCanc.Clear();
    z.OpNaoFisDesc.Clear();
    z.OpNaoFisAcres.Clear();
    z.TotalIOF.Clear();
    listaProcessados_.insert(ChaveProcessada());
}

void TImpSpedFisC400::ProcessarC420(const ks::TRecord& r) {
    MensagemProgresso("Processando registro C420...");
    if (!FReducaoZ)
        return;
    Processar("Erro ao processar C420: ", [&] { Totalizador(r); });
}

void TImpSpedFisC400::Totalizador(const ks::TRecord& r) {
    ks::TLctoFisSaiReducaoZ& z = *FReducaoZ;
    const std::string cod = Txt(r, "COD_TOT_PAR");
    const std::string t = cod.size() > 5 ? cod.substr(cod.size() - 5) : cod;
    const Currency v = Vlr(r, "VLR_ACUM_TOT");
    auto somar = [&](ks::Nullable<Currency>& campo) { campo = Vl(campo) + v; };
    const std::string tl = ks::LowerCase(t);
    if (t.size() == 2 && t[0] == 'F')
        somar(z.ValorSubTributICMS);
    else if (t.size() == 2 && t[0] == 'I')
        somar(z.ValorIsentoICMS);
    else if (t.size() == 2 && t[0] == 'N')
        somar(z.ValorNaoIncidenciaICMS);
    else if (t == "DT")
        somar(z.ValorDescontoICMS);
    else if (t == "AT")
        somar(z.ValorAcrescimoICMS);
    else if (t == "DS")
        somar(z.ValorDescontoISSQN);
    else if (t == "AS")
        somar(z.ValorAcrescimoISSQN);
    else if (t.size() == 3 && t.starts_with("FS"))
        somar(z.ValorSubTributISSQN);
    else if (t.size() == 3 && t.starts_with("IS"))
        somar(z.ValorIsentoISSQN);
    else if (t.size() == 3 && t.starts_with("NS"))
        somar(z.ValorNaoIncidenciaISSQN);
    else if (tl == "can-t")
        somar(z.ValorCanceladoICMS);
    else if (tl == "can-s")
        somar(z.ValorCanceladoISSQN);
    else if (t.size() == 5 && (t[0] == 'T' || t[0] == 'S') &&
             t.find_first_not_of("0123456789", 1) == std::string::npos) {
        // nnTnnnn / nnSnnnn: a rate totalizer, the rate in its four digits.
        const Currency aliq = Currency::FromString(t.substr(1, 2) + "," + t.substr(3, 2));
        if (t[0] == 'T') {
            if (!AliquotaDeTotalizador(aliq))
                aliqICMSC420_.push_back(aliq);
        } else {
            auto iss = std::make_unique<ks::TLctoFisSaiReducaoZISSQN>();
            iss->ZerarValores();
            iss->AliqISSQN = aliq;
            iss->BaseCalculoISSQN = v;
            iss->ValorISSQN = Arredondar(v * aliq / Currency::FromInt(100));
            // The table keeps one row per rate: totalizers of an equal rate add up instead of failing the write.
            bool somado = false;
            for (auto& e : z.ISSQNList)
                if (Vl(e->AliqISSQN) == aliq) {
                    e->BaseCalculoISSQN = Vl(e->BaseCalculoISSQN) + v;
                    e->ValorISSQN = Vl(e->ValorISSQN) + Vl(iss->ValorISSQN);
                    somado = true;
                }
            if (!somado)
                z.ISSQNList.push_back(std::move(iss));
        }
    }
    z.VendaLiquida = Arredondar(Vl(z.TotalBruto) - (Vl(z.ValorCanceladoICMS) + Vl(z.ValorDescontoICMS) +
                                                    Vl(z.ValorCanceladoISSQN) + Vl(z.ValorDescontoISSQN)));
    DataLctoFis = z.DataLctoFis.ValueOr(ks::TDateTime());
    ValorCanceladoICMS = Vl(z.ValorCanceladoICMS);
    ValorDescontoICMS = Vl(z.ValorDescontoICMS);
    ValorCanceladoISSQN = Vl(z.ValorCanceladoISSQN);
    ValorDescontoISSQN = Vl(z.ValorDescontoISSQN);
    TotalBruto = Vl(z.TotalBruto);
    CupomInicial = z.CupomInicial.ValueOr(0);
    CupomFinal = z.CupomFinal.ValueOr(0);
}

void TImpSpedFisC400::Descarregar() {
    auto& cfg = ConfigImpSpedFis();
    // The objects written are released: nothing may point at them afterwards.
    FReducaoZ = nullptr;
    FLctoFisSai = nullptr;
    reducaoZICMS_.clear();
    if (cfg.Gravar && cfg.ImpFabrica)
        cfg.Gravar(cfg.ImpFabrica->LstLctosCriados());
}

bool TImpSpedFisC400::AliquotaDeTotalizador(const Currency& aliquota) const {
    return std::find(aliqICMSC420_.begin(), aliqICMSC420_.end(), aliquota) != aliqICMSC420_.end();
}

void TImpSpedFisC400::CancelarReducaoZ() {
    auto* fabrica = ConfigImpSpedFis().ImpFabrica;
    if (fabrica && FReducaoZ) {
        auto& lista = fabrica->LstLctosCriados();
        std::erase_if(lista, [&](const auto& o) { return o.get() == FReducaoZ; });
    }
    FReducaoZ = nullptr;
    if (fabrica)
        fabrica->LimparReferencias();
    FLctoFisSai = nullptr;
}

ks::TLctoFisSaiReducaoZICMS& TImpSpedFisC400::GetReducaoZICMS(const Currency& aliquota) {
    const int64_t k = aliquota.Raw();
    if (auto it = reducaoZICMS_.find(k); it != reducaoZICMS_.end())
        return *it->second;
    auto& cfg = ConfigImpSpedFis();
    auto& z = cfg.ImpFabrica->Novo<ks::TLctoFisSaiReducaoZICMS>();
    z.CodigoEmpresa = cfg.GetCodigoEmpresa();
    z.CodigoReducaoZ = CodigoReducaoZ;
    z.AliqICMS = aliquota;
    z.BaseCalculoICMS = Currency();
    z.ValorICMS = Currency();
    reducaoZICMS_[k] = &z;
    return z;
}

bool TImpSpedFisC400::ValidarCupom(ks::TLctoFisSai& e) const {
    const auto& cfg = ConfigImpSpedFis();
    const ks::TDateTime data = e.DataLctoFis.ValueOr(ks::TDateTime());
    bool ok = true;
    if (data.Value() < cfg.DataInicial.Value() || data.Value() > cfg.DataFinal.Value()) {
        Aviso("Linha: " + std::to_string(ImporterFile().LinhaAtual()) +
              ". Nota Fiscal Nº: " + std::to_string(e.NumeroNF.ValueOr(0)) +
              ". Data Emissão: " + data.Format("dd/mm/yyyy") + " Encontra-se fora do período selecionado.");
        ok = false;
    }
    e.ChaveOrigem =
        ChaveOrigem(e.EspecieNF, std::to_string(e.CodigoEmpresa.ValueOr(0)) + std::to_string(e.CodigoEstab.ValueOr(0)) +
                                     std::to_string(e.NumeroNF.ValueOr(0)) + e.EspecieNF + e.SerieNF + data.ToString());
    return ok;
}

int64_t TImpSpedFisC400::GetTipoDctoSintegra(const std::string& codMod) {
    if (codMod == "2D")
        return 60;
    return ks::StrToIntDef(RetornarCdModelo(codMod, true, 2), 2);
}

int64_t TImpSpedFisC400::GetCodigoPessoaCupom(const ks::TRecord& c460, const ks::TLctoFisSai& e) {
    auto& cfg = ConfigImpSpedFis();
    const std::string doc = ks::Trim(Txt(c460, "CPF_CNPJ"));
    if (doc.empty())
        return cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetPessoaSped() : 0;
    ks::TPessoaRecord p;
    const std::string nome = ks::Trim(Txt(c460, "NOM_ADQ"));
    if (!nome.empty()) {
        p.Set("NOMEPESSOA", ks::Variant(Txt(c460, "NOM_ADQ")));
    } else {
        p.Set("NOMEPESSOA", ks::Variant("Importação"));
        if (Vlr(c460, "COD_SIT").Trunc() != 2)
            Aviso("Linha: " + std::to_string(ImporterFile().LinhaAtual()) +
                  ". Nota ECF Nº: " + std::to_string(e.NumeroNF.ValueOr(0)) + ". Data Emissão: " +
                  e.DataLctoFis.ValueOr(ks::TDateTime()).Format("dd/mm/yyyy") + ". Sem nome do adquirente.");
    }
    const int tipo = doc.size() > 11 ? 2 : 1;
    p.Set("TIPOINSCR", ks::Variant(int64_t{tipo}));
    p.Set("INSCRFEDERAL", ks::Variant(ks::FormatarInscrFederal(doc, tipo)));
    p.Set("CODIGOMUNIC", cfg.CodigoMunicEmpOri ? ks::Variant(cfg.CodigoMunicEmpOri) : ks::Variant());
    p.Set("SIGLAESTADO", ks::Variant(cfg.SiglaEstadoEmpOri));
    p.Set("CEPENDERPESSOA", ks::Variant(cfg.CepEnderecoEmpOri));
    p.Set("INSCRESTAD", ks::Variant("0"));
    if (!controlePessoa_)
        controlePessoa_ = std::make_unique<ks::TnUtilPessoaSPED>(Conexao());
    // A coupon never changes a person the books already have.
    controlePessoa_->SetPodeAlterarPessoa(false);
    ks::TAoSair restaurar([&] { controlePessoa_->SetPodeAlterarPessoa(cfg.AlterarPessoa); });
    const ks::Nullable<int64_t> codigo = controlePessoa_->EncontrarPessoaPorInscrFed(p);
    if (!codigo.IsNull())
        return codigo.Value();
    return controlePessoa_->InserirPessoaSped(p);
}

// ---- levels 1 and 4: coupons ----

TImpSpedFisC400CompletoCumpoFiscal::TImpSpedFisC400CompletoCumpoFiscal(ks::TImporterFile& arquivo,
                                                                       TConfigImpSpedFis& config)
    : TImpSpedFisC400(arquivo, config, {"C400", "C405", "C420", "C460", "C470", "C490"}) {
    if (auto* r = Registro("C460"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC460(reg); };
    if (auto* r = Registro("C470"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC470(reg); };
    if (auto* r = Registro("C490"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC490(reg); };
}

TImpSpedFisC400CompletoCumpoFiscal::~TImpSpedFisC400CompletoCumpoFiscal() = default;

void TImpSpedFisC400CompletoCumpoFiscal::ProcessarC405(const ks::TRecord& r) {
    conciliacao_.clear();
    TImpSpedFisC400::ProcessarC405(r);
}

void TImpSpedFisC400CompletoCumpoFiscal::ProcessarC460(const ks::TRecord& r) {
    if (!ProcessarReducaoZ)
        return;
    MensagemProgresso("Processando registro C460...");
    IncrementarProgresso();
    auto* fabrica = ConfigImpSpedFis().ImpFabrica;
    // The coupon before this one is complete: a failure here must not reach it.
    fabrica->LimparReferencias();
    FLctoFisSai = nullptr;
    Processar("Erro ao processar C460: ", [&] { Cupom(r); });
}

void TImpSpedFisC400CompletoCumpoFiscal::Cupom(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto* fabrica = cfg.ImpFabrica;
    ks::TListaImport fora;
    ks::TLctoFisSai& e = fabrica->NovoLctoFisSai(&fora);
    e.CodigoReducaoZ = CodigoReducaoZ;
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    const int64_t numero = Vlr(r, "NUM_DOC").Trunc();
    e.NumeroNF = numero;
    e.NumeroNFFinal = numero;
    e.EspecieNF = "CF";
    e.SerieNF = std::to_string(CodigoImpFiscal);
    e.CdSituacao = Vlr(r, "COD_SIT").Trunc();
    e.DataLctoFis = DataLctoFis;
    e.DataPrestacaoServico = DataLctoFis;
    e.DataHoraLctoFis = ks::TDateTime::Now();
    if (!ValidarCupom(e)) {
        fabrica->LimparReferencias();
        return;
    }
    fabrica->LstLctosCriados().push_back(std::move(fora.front()));
    FLctoFisSai = &e;
    seqProd_ = 0;
    e.CodigoPessoa = GetCodigoPessoaCupom(r, e);
    const Currency vlDoc = Vlr(r, "VL_DOC");
    const std::string codMod = Txt(r, "COD_MOD");
    e.ValorContabil = vlDoc;
    e.CodigoTipoDctoSintegra = GetTipoDctoSintegra(codMod);
    e.CdModelo = RetornarCdModelo(codMod, false, 99);
    e.BaseCalculoIPI = e.ValorIPI = e.IsentasIPI = Currency();
    e.OutrasIPI = cfg.ApuraIPI ? vlDoc : Currency();
    e.EmitenteNF = "P";
    e.Cancelada = e.CdSituacao.Value() == 2 ? "1" : "0";
    e.VlrDesc = e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = Currency();
    e.IndPagto = "2";
    e.ModalidadeFrete = "9";
    e.OrigemDado = 3;
    e.CodigoUsuario = GetCodigoUsuario();
    if (e.CdSituacao.Value() == 2)
        GetOrInsertCFOPLancamento(Currency(), 5102, &e);
    const std::string doc = ks::Trim(Txt(r, "CPF_CNPJ")), nome = ks::Trim(Txt(r, "NOM_ADQ"));
    if (!doc.empty() || !nome.empty()) {
        auto& b = fabrica->NovoLctoFisDetalhe<ks::TLctoFisSaiDetPessoaCupom>(ks::TLado::Sai);
        if (!nome.empty())
            b.NomePessoa = ks::Utf8Left(Txt(r, "NOM_ADQ"), 50);
        if (!doc.empty()) {
            int tipo;
            if (doc.size() == 11)
                tipo = ks::ValidarInscrFederal(doc, 1) ? 1 : 2;
            else
                tipo = ks::ValidarInscrFederal(doc, 2) ? 2 : 1;
            b.TipoInscr = tipo;
            b.InscrFederal = ks::FormatarInscrFederal(doc, tipo);
        }
    }
}

void TImpSpedFisC400CompletoCumpoFiscal::Esquecer(const ks::TLctoFis* e) {
    for (auto& [chave, c] : conciliacao_) {
        std::erase_if(c.cfops, [&](const auto& p) { return p.first == e; });
        std::erase_if(c.itens, [&](const auto& p) { return p.first == e; });
    }
}

void TImpSpedFisC400CompletoCumpoFiscal::ProcessarC470(const ks::TRecord& r) {
    IncrementarProgresso();
    auto& cfg = ConfigImpSpedFis();
    // The coupon may have been dropped (outside the period, a cancelled day, a failed line).
    if (!FLctoFisSai || !cfg.ImpFabrica || cfg.ImpFabrica->LctoFis() != FLctoFisSai)
        return;
    if (!cfg.CfgImpSPEDFis || !cfg.CfgImpSPEDFis->GetDetalharProduto())
        return;
    try {
        Processar("Erro ao processar C470: ", [&] { Item(r); });
    } catch (...) {
        // The driver drops the coupon of a failed item (or the whole file): its rows must leave the reconciliation.
        Esquecer(FLctoFisSai);
        throw;
    }
}

void TImpSpedFisC400CompletoCumpoFiscal::Item(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFisSai& e = *FLctoFisSai;
    const std::string cfopTxt = ks::Trim(Txt(r, "CFOP"));
    const int64_t cfop = ks::StrToIntDef(cfopTxt.substr(0, 4), -1);
    if (cfop < 0)
        throw ks::Exception("CFOP inválido: " + cfopTxt);
    if (VerificaAvisoConfigNatureza("DETALHARITEMNF", cfop) == TSituacaoCFOP::tsCFOPInvalida) {
        CancelarReducaoZ();
        return;
    }
    ++seqProd_;
    const std::string codItem = Txt(r, "COD_ITEM");
    ks::TProduto* produto = cfg.Processar0200 ? cfg.Processar0200(codItem) : nullptr;
    if (!produto)
        throw ks::Exception("Produto " + codItem + " não encontrado no registro 0200.");
    ks::TLctoFisProduto& i = cfg.ImpFabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList);
    const Currency vlItem = Vlr(r, "VL_ITEM");
    const Currency qtd = Vlr(r, "QTD") - Vlr(r, "QTD_CANC");
    i.CodigoProduto = produto->CodigoProduto;
    i.CodigoCFOP = cfop;
    i.Seq = seqProd_;
    i.UnidadeMedida = Txt(r, "UNID");
    i.Quantidade = ks::Decimal(qtd.Raw(), 4);
    i.ValorUnitario = ks::Decimal::FromDouble(ks::RoundValor(ks::Dividir(vlItem.ToDouble(), qtd.ToDouble()), 2), 2);
    i.ValorTotal = vlItem;
    i.CSTIPI = 0;
    i.QtdeSeloIPI = 0;
    i.IndMov = "1";
    i.CodigoSituacaoTribut = 0;
    int64_t cstSt = 0;
    const std::string cst = ks::Trim(Txt(r, "CST_ICMS"));
    if (!cst.empty()) {
        const Currency aliq = Vlr(r, "ALIQ_ICMS");
        cstSt = ks::StrToIntDef(cst, 0);
        i.CodigoSituacaoTribut = cstSt;
        i.BaseCalculoICMS = vlItem;
        i.AliqICMS = aliq;
        i.ValorICMS = Currency::FromDouble(ks::TruncateValor((vlItem * aliq).ToDouble() / 100.0, 2));
        switch (RetornarCfgCSTICMS(cst)) {
        case 0:
            if (aliq == Currency()) {
                i.BaseCalculoICMS = Currency();
                i.IsentasICMS = vlItem;
            }
            break;
        case 1:
        case 4:
            if (aliq == Currency()) {
                i.BaseCalculoICMS = Currency();
                i.OutrasICMS = vlItem;
            }
            break;
        case 2:
            i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
            i.IsentasICMS = vlItem;
            break;
        case 3:
            i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
            i.OutrasICMS = vlItem;
            break;
        default:
            break;
        }
    }
    ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(Vl(i.AliqICMS), cfop, &e);
    c->ValorContabilImposto = Vl(c->ValorContabilImposto) + vlItem;
    c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + Vl(i.BaseCalculoICMS);
    c->ValorImposto = Vl(c->ValorImposto) + Vl(i.ValorICMS);
    c->IsentasImposto = Vl(c->IsentasImposto) + Vl(i.IsentasICMS);
    c->OutrasImposto = Vl(c->OutrasImposto) + Vl(i.OutrasICMS);

    const std::string chave = std::to_string(c->CodigoCFOP.ValueOr(0)) + ";" + TextoAliquota(Vl(c->AliqImposto)) + ";" +
                              std::to_string(cstSt);
    auto [it, nova] = conciliacao_.try_emplace(chave);
    it->second.cfops.emplace_back(&e, c);
    it->second.totalImposto =
        nova ? Vl(i.ValorICMS) : Arredondar(it->second.totalImposto) + Arredondar(Vl(i.ValorICMS));

    if (cfg.ImportaRegC400 == 1) {
        e.LctoFisProdutoList.pop_back();
        return;
    }
    const std::string chaveItem =
        std::to_string(cfop) + ";" + TextoAliquota(Vl(i.AliqICMS)) + ";" + std::to_string(cstSt);
    conciliacao_[chaveItem].itens.emplace_back(&e, &i);
    if (cfg.ImportarPISCOFINS) {
        auto& p = cfg.ImpFabrica->NovoLctoFisSaiPisCofins(&e.LctoFisPISCOFINS);
        p.CodigoCFOP = cfop;
        p.CodigoProduto = i.CodigoProduto;
        p.Seq = i.Seq;
        p.ReceitaPisCofins = p.BaseCalculoPisCofins = vlItem;
        p.Quantidade = ks::Decimal();
        p.CdSituaTributPis = p.CdSituaTributCofins = "01";
        p.TipoDebitoPis = p.TipoDebito = "4.3.05.00";
        const Currency cem = Currency::FromInt(100);
        p.ValorPis = Vlr(r, "VL_PIS");
        p.AliqPis =
            Currency::FromDouble(ks::RoundValor(ks::Dividir((Vl(p.ValorPis) * cem).ToDouble(), vlItem.ToDouble()), 2));
        p.ValorCofins = Vlr(r, "VL_COFINS");
        p.AliqCofins = Currency::FromDouble(
            ks::RoundValor(ks::Dividir((Vl(p.ValorCofins) * cem).ToDouble(), vlItem.ToDouble()), 2));
    }
}

void TImpSpedFisC400CompletoCumpoFiscal::ProcessarC490(const ks::TRecord& r) {
    IncrementarProgresso();
    if (!ProcessarReducaoZ)
        return;
    Processar("Erro ao processar C490: ", [&] { Conciliar(r); });
}

void TImpSpedFisC400CompletoCumpoFiscal::Conciliar(const ks::TRecord& r) {
    const Currency aliq = Vlr(r, "ALIQ_ICMS");
    if (!AliquotaDeTotalizador(aliq))
        return;
    const std::string chave = std::to_string(Vlr(r, "CFOP").Trunc()) + ";" + TextoAliquota(aliq) + ";" +
                              std::to_string(Vlr(r, "CST_ICMS").Trunc());
    const Currency vlIcms = Vlr(r, "VL_ICMS");
    if (aliq > Currency()) {
        auto& z = GetReducaoZICMS(aliq);
        z.BaseCalculoICMS = Arredondar(Vl(z.BaseCalculoICMS) + Vlr(r, "VL_BC_ICMS"));
        z.ValorICMS = Arredondar(Vl(z.ValorICMS) + vlIcms);
    }
    auto it = conciliacao_.find(chave);
    if (it == conciliacao_.end())
        return;
    auto& linhas = it->second.cfops;
    auto& itens = it->second.itens;
    Currency dif = Arredondar(Arredondar(it->second.totalImposto) - Arredondar(vlIcms));
    if (dif == Currency() || linhas.empty())
        return;
    const Currency centavo = Currency::FromRaw(100);
    const Currency passo = dif > Currency() ? -centavo : centavo;
    // Cent by cent over the rows (and items) with ICMS, cycling; a full cycle that changes nothing ends it.
    size_t iLinha = 0, iItem = 0;
    bool linhaInicio = true, itemInicio = true;
    Currency ultimaLinha, ultimoItem;
    auto proxima = [&](auto& lista, size_t& idx, bool& inicio, Currency& ultima, auto valor) -> bool {
        for (;;) {
            if (!inicio && idx + 1 >= lista.size()) {
                if (dif == ultima)
                    return false;
                ultima = dif;
                inicio = true;
            }
            idx = inicio ? 0 : idx + 1;
            inicio = false;
            if (!(valor(lista[idx]) <= Currency() && dif >= Currency()))
                return true;
        }
    };
    while (dif != Currency()) {
        if (!proxima(linhas, iLinha, linhaInicio, ultimaLinha,
                     [](const auto& p) { return Vl(p.second->ValorImposto); }))
            break;
        auto* c = linhas[iLinha].second;
        c->ValorImposto = Arredondar(Vl(c->ValorImposto) + passo);
        if (!itens.empty()) {
            if (!proxima(itens, iItem, itemInicio, ultimoItem, [](const auto& p) { return Vl(p.second->ValorICMS); }))
                break;
            auto* i = itens[iItem].second;
            i->ValorICMS = Arredondar(Vl(i->ValorICMS) + passo);
        }
        dif = Arredondar(dif + passo);
    }
}

// ---- level 5: the day's coupons summed ----

TImpSpedFisC400PerfilB::TImpSpedFisC400PerfilB(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFisC400(arquivo, config, {"C400", "C405", "C420", "C460", "C470", "C490"}) {
    if (auto* r = Registro("C460"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC460(reg); };
    if (auto* r = Registro("C470"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC470(reg); };
    if (auto* r = Registro("C490"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC490(reg); };
}

ks::TLctoFisSai* TImpSpedFisC400PerfilB::Lancamento() const {
    auto* fabrica = ConfigImpSpedFis().ImpFabrica;
    return FLctoFisSai && fabrica && fabrica->LctoFis() == FLctoFisSai ? FLctoFisSai : nullptr;
}

void TImpSpedFisC400PerfilB::ProcessarC460(const ks::TRecord& r) {
    IncrementarProgresso();
    if (!ProcessarReducaoZ)
        return;
    ConfigImpSpedFis().Movimento = 1;
    Processar("Erro ao processar C460: ", [&] { Cupom(r); });
}

void TImpSpedFisC400PerfilB::Cupom(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto* fabrica = cfg.ImpFabrica;
    const int64_t numero = Vlr(r, "NUM_DOC").Trunc();
    const int64_t codSit = Vlr(r, "COD_SIT").Trunc();
    if (!Lancamento()) {
        if (static_cast<int64_t>(fabrica->LstLctosCriados().size()) > cfg.LimiteBD && cfg.Gravar)
            Descarregar();
        itens_.clear();
        pisCofins_.clear();
        ks::TLctoFisSai& e = fabrica->NovoLctoFisSai();
        FLctoFisSai = &e;
        e.CodigoReducaoZ = CodigoReducaoZ;
        e.CodigoEmpresa = cfg.GetCodigoEmpresa();
        e.CodigoEstab = cfg.GetCodigoEstab();
        e.CodigoPessoa = cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetPessoaSped() : 0;
        e.NumeroNF = numero;
        e.NumeroNFFinal = numero;
        e.EspecieNF = "CF";
        e.SerieNF = std::to_string(CodigoImpFiscal);
        e.CdSituacao = codSit;
        e.DataLctoFis = DataLctoFis;
        e.DataHoraLctoFis = ks::TDateTime::Now();
        if (!ValidarCupom(e)) {
            fabrica->CancelarImportacaoLancamento(e);
            FLctoFisSai = nullptr;
            return;
        }
        seqProd_ = 0;
        const std::string codMod = Txt(r, "COD_MOD");
        e.CodigoTipoDctoSintegra = GetTipoDctoSintegra(codMod);
        e.CdModelo = RetornarCdModelo(codMod, false, 99);
        e.BaseCalculoIPI = e.ValorIPI = e.IsentasIPI = e.OutrasIPI = Currency();
        e.EmitenteNF = "P";
        e.Cancelada = "0";
        e.VlrDesc = e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = Currency();
        e.IndPagto = "2";
        e.ModalidadeFrete = "9";
        e.OrigemDado = 3;
        e.CodigoUsuario = GetCodigoUsuario();
    }
    ks::TLctoFisSai& e = *FLctoFisSai;
    // The day is cancelled only when every coupon is; its last number is that of its last valid coupon.
    if (e.CdSituacao.ValueOr(0) == 2)
        e.CdSituacao = codSit;
    if (codSit != 2)
        e.NumeroNFFinal = numero;
    const Currency vlDoc = Vlr(r, "VL_DOC");
    e.ValorContabil = Vl(e.ValorContabil) + vlDoc;
    if (cfg.ApuraIPI)
        e.OutrasIPI = Vl(e.OutrasIPI) + vlDoc;
}

void TImpSpedFisC400PerfilB::ProcessarC470(const ks::TRecord& r) {
    IncrementarProgresso();
    if (!Lancamento())
        return;
    Processar("Erro ao processar C470: ", [&] { Item(r); });
}

void TImpSpedFisC400PerfilB::Item(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto* fabrica = cfg.ImpFabrica;
    ks::TLctoFisSai& e = *FLctoFisSai;
    const std::string cfopTxt = ks::Trim(Txt(r, "CFOP").substr(0, std::min<size_t>(4, Txt(r, "CFOP").size())));
    const int64_t cfop = ks::StrToIntDef(cfopTxt, -1);
    if (cfop < 0)
        throw ks::Exception("CFOP inválido: " + cfopTxt);
    if (VerificaAvisoConfigNatureza("DETALHARITEMNF", cfop) == TSituacaoCFOP::tsCFOPInvalida) {
        fabrica->CancelarImportacaoLancamento(e);
        FLctoFisSai = nullptr;
        Erro(DescricaoLinha() + " Registro C470: CFOP " + Txt(r, "CFOP") + " não detalha itens, redução cancelada");
        CancelarReducaoZ();
        return;
    }
    const std::string codItem = Txt(r, "COD_ITEM"), cst = ks::Trim(Txt(r, "CST_ICMS"));
    const std::string chave = cfopTxt + ";" + ks::Trim(codItem) + ";" + cst + ";" + ks::Trim(Txt(r, "ALIQ_ICMS"));
    const Currency aliqArq = Vlr(r, "ALIQ_ICMS"), vlItem = Vlr(r, "VL_ITEM");
    ks::TProduto* produto = cfg.Processar0200 ? cfg.Processar0200(codItem) : nullptr;
    ks::TLctoFisProduto* item = nullptr;
    if (auto it = itens_.find(chave); it != itens_.end()) {
        item = it->second;
    } else {
        if (!produto)
            throw ks::Exception("Produto " + codItem + " não encontrado no registro 0200.");
        item = &fabrica->NovoLctoFisSaiProduto(&e.LctoFisProdutoList);
        itens_[chave] = item;
        item->CodigoProduto = produto->CodigoProduto;
        item->CodigoCFOP = cfop;
        item->Seq = ++seqProd_;
        item->UnidadeMedida = Txt(r, "UNID");
        item->AliqICMS = aliqArq;
        item->CSTIPI = 0;
        item->QtdeSeloIPI = 0;
        item->IndMov = "1";
        item->CodigoSituacaoTribut = 0;
    }
    ks::TLctoFisProduto& i = *item;
    const int tratamento = RetornarCfgCSTICMS(cst);
    const Currency aliq = tratamento == 2 || tratamento == 3 ? Currency() : aliqArq;
    ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(aliq, cfop, &e);
    const Currency qtd = Vlr(r, "QTD") - Vlr(r, "QTD_CANC");
    i.Quantidade = i.Quantidade.ValueOr(ks::Decimal()) + ks::Decimal(qtd.Raw(), 4);
    i.ValorTotal = Vl(i.ValorTotal) + vlItem;
    i.ValorUnitario = ks::Decimal::FromDouble(
        ks::RoundValor(ks::Dividir(Vl(i.ValorTotal).ToDouble(), i.Quantidade.Value().ToDouble()), 2), 2);
    i.CodigoSituacaoTribut = ks::StrToIntDef(cst, 0);
    c->ValorContabilImposto = Vl(c->ValorContabilImposto) + vlItem;
    if (!cst.empty()) {
        const Currency base = aliq > Currency() ? vlItem : Currency();
        const Currency icms = Currency::FromDouble(ks::TruncateValor((base * aliq).ToDouble() / 100.0, 2));
        i.BaseCalculoICMS = Vl(i.BaseCalculoICMS) + base;
        i.ValorICMS = Vl(i.ValorICMS) + icms;
        c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + base;
        c->ValorImposto = Vl(c->ValorImposto) + icms;
        const Currency resto = Resto(vlItem, base);
        switch (tratamento) {
        case 0:
            if (resto != Currency()) {
                c->IsentasImposto = Vl(c->IsentasImposto) + resto;
                i.IsentasICMS = Vl(i.IsentasICMS) + resto;
            }
            break;
        case 1:
        case 4:
            if (resto != Currency()) {
                c->OutrasImposto = Vl(c->OutrasImposto) + resto;
                i.OutrasICMS = Vl(i.OutrasICMS) + resto;
            }
            break;
        case 2:
        case 3:
            c->BaseCalculoImposto = Currency();
            i.BaseCalculoICMS = i.AliqICMS = i.ValorICMS = Currency();
            if (tratamento == 2) {
                c->IsentasImposto = Vl(c->IsentasImposto) + vlItem;
                i.IsentasICMS = Vl(i.IsentasICMS) + vlItem;
            } else {
                c->OutrasImposto = Vl(c->OutrasImposto) + vlItem;
                i.OutrasICMS = Vl(i.OutrasICMS) + vlItem;
            }
            break;
        default:
            break;
        }
    }
    if (cfg.ImportarPISCOFINS) {
        ks::TLctoFisPISCOFINS*& p = pisCofins_[i.Seq.Value()];
        if (!p) {
            p = &fabrica->NovoLctoFisSaiPisCofins(&e.LctoFisPISCOFINS);
            p->CodigoCFOP = i.CodigoCFOP;
            p->CodigoProduto = i.CodigoProduto;
            p->Seq = i.Seq;
            p->CdSituaTributPis = p->CdSituaTributCofins = "01";
            p->TipoDebitoPis = p->TipoDebito = "4.3.05.00";
        }
        p->ReceitaPisCofins = p->BaseCalculoPisCofins = Vl(i.ValorTotal);
        p->Quantidade = ks::Decimal();
        p->ValorPis = Vl(p->ValorPis) + Vlr(r, "VL_PIS");
        p->ValorCofins = Vl(p->ValorCofins) + Vlr(r, "VL_COFINS");
        const double base = Vl(p->BaseCalculoPisCofins).ToDouble();
        p->AliqPis = Currency::FromDouble(ks::RoundValor(ks::Dividir(Vl(p->ValorPis).ToDouble() * 100.0, base), 2));
        p->AliqCofins =
            Currency::FromDouble(ks::RoundValor(ks::Dividir(Vl(p->ValorCofins).ToDouble() * 100.0, base), 2));
    }
}

void TImpSpedFisC400PerfilB::ProcessarC490(const ks::TRecord& r) {
    if (!ProcessarReducaoZ || !Lancamento() || !AliquotaDeTotalizador(Vlr(r, "ALIQ_ICMS")))
        return;
    IncrementarProgresso();
    Processar("Erro ao processar C490: ", [&] { Conciliar(r); });
}

void TImpSpedFisC400PerfilB::Conciliar(const ks::TRecord& r) {
    ks::TLctoFisSai& e = *FLctoFisSai;
    const Currency aliq = Vlr(r, "ALIQ_ICMS"), vlBc = Vlr(r, "VL_BC_ICMS"), vlIcms = Vlr(r, "VL_ICMS");
    const int64_t cfop = ks::StrToIntDef(ks::Trim(Txt(r, "CFOP")).substr(0, 4), 0);
    const int64_t cst = Vlr(r, "CST_ICMS").Trunc();
    std::vector<ks::TLctoFisProduto*> grupo;
    Currency somaIcms;
    for (auto& i : e.LctoFisProdutoList)
        if (Vl(i->AliqICMS) == aliq && i->CodigoCFOP.ValueOr(-1) == cfop &&
            i->CodigoSituacaoTribut.ValueOr(-1) == cst) {
            grupo.push_back(i.get());
            somaIcms += Vl(i->ValorICMS);
        }
    if (aliq > Currency()) {
        auto& z = GetReducaoZICMS(aliq);
        z.BaseCalculoICMS = Vl(z.BaseCalculoICMS) + vlBc;
        z.ValorICMS = Vl(z.ValorICMS) + vlIcms;
    }
    ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(aliq, cfop, &e);
    // A row that had no ICMS takes the day's and stays out of the corrections.
    const bool linhaAjusta = Vl(c->ValorImposto) != Currency();
    if (!linhaAjusta)
        c->ValorImposto = vlIcms;
    Currency dif = Arredondar(somaIcms - vlIcms);
    if (dif == Currency() || grupo.empty())
        return;
    const Currency centavo = Currency::FromRaw(100);
    const Currency passo = dif > Currency() ? -centavo : centavo;
    Currency ultima;
    size_t idx = 0;
    for (;;) {
        if (idx == grupo.size()) {
            if (dif == ultima)
                break;
            ultima = dif;
            idx = 0;
        }
        ks::TLctoFisProduto* i = grupo[idx++];
        if (Vl(i->ValorICMS) > Currency() || dif < Currency()) {
            i->ValorICMS = Arredondar(Vl(i->ValorICMS) + passo);
            if (linhaAjusta)
                c->ValorImposto = Arredondar(Vl(c->ValorImposto) + passo);
            dif = Arredondar(dif + passo);
            if (dif == Currency())
                break;
        }
    }
}

// ---- level 3: the day as an exit entry with its ECF record ----

TImpSpedFisC400ECF::TImpSpedFisC400ECF(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFisC400(arquivo, config, {"C400", "C405", "C420", "C490"}) {
    if (auto* r = Registro("C490"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC490(reg); };
}

void TImpSpedFisC400ECF::ProcessarC400(const ks::TRecord& r) {
    MensagemProgresso("Processando registro C400...");
    IncrementarProgresso();
    Processar("Erro ao processar C400: ", [&] { RegistrarImpressora(r); });
}

bool TImpSpedFisC400ECF::ExisteDia(bool processado) {
    const auto& cfg = ConfigImpSpedFis();
    const std::string achada = std::to_string(cfg.GetCodigoEmpresa()) + ";" + std::to_string(cfg.GetCodigoEstab()) +
                               ";" + std::to_string(CodigoImpFiscal) + ";" + data_.ToString();
    const std::string chave = processado ? achada + ";" : achada + ";" + chave_;
    if (processado && processados_.count(std::to_string(CodigoImpFiscal) + ";" + data_.ToString() + ";" + chave_))
        return true;
    if (encontrados_.count(chave))
        return true;
    auto cur = Conexao().Abrir("SELECT LZ.CODIGOIMPRESSORAFISCAL FROM LCTOFISSAIECF LZ WHERE LZ.CODIGOEMPRESA = "
                               ":pEMPRESA AND LZ.CODIGOESTAB = :pESTAB AND LZ.DATALCTOFIS = :pDATA AND "
                               "LZ.CODIGOIMPRESSORAFISCAL = :pIMPRESSORA",
                               {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), data_, CodigoImpFiscal});
    if (!cur->Proximo())
        return false;
    encontrados_.insert(chave);
    return true;
}

bool TImpSpedFisC400ECF::ValidarDia(const ks::TRecord& r) {
    const auto& cfg = ConfigImpSpedFis();
    data_ = r.FieldByName("DT_DOC").GetAsDateTime();
    const std::string linha = "Linha: " + std::to_string(ImporterFile().LinhaAtual()) + ". ";
    const std::string equip = "Lançamento Redução Z, Equipamento: " + std::to_string(CodigoImpFiscal) +
                              " Data Emissão: " + data_.Format("dd/mm/yyyy");
    if (data_.Value() < cfg.DataInicial.Value() || data_.Value() > cfg.DataFinal.Value()) {
        Aviso(linha + equip + " Encontra-se fora do período selecionado.");
        return false;
    }
    chave_ = ChaveOrigem("CF", std::to_string(cfg.GetCodigoEmpresa()) + std::to_string(cfg.GetCodigoEstab()) +
                                   std::to_string(CodigoImpFiscal) + "CF" + data_.ToString());
    // The same day twice in one file is imported once, whatever the processing option.
    if (processados_.count(std::to_string(CodigoImpFiscal) + ";" + data_.ToString() + ";" + chave_))
        return false;
    bool aceito = true;
    if (!cfg.GetDeletarAnteriores() && ExisteDia(true)) {
        Aviso(equip + " Digitado ou Importado Anteriormente.");
        aceito = false;
    }
    if (cfg.GetDeletarAnteriores() || !ExisteDia(false))
        return aceito;
    Aviso(linha + equip + " Importado Anteriormente.");
    return false;
}

void TImpSpedFisC400ECF::ProcessarC405(const ks::TRecord& r) {
    MensagemProgresso("Processando registro C405...");
    IncrementarProgresso();
    ConfigImpSpedFis().Movimento = 1;
    lcto_ = nullptr;
    ecf_ = nullptr;
    Processar("Erro ao processar C405: ", [&] { Dia(r); });
}

void TImpSpedFisC400ECF::Dia(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto* fabrica = cfg.ImpFabrica;
    if (!fabrica)
        throw ks::Exception("Importação sem fábrica de lançamentos");
    // A failing line of this day must not drop a document of another register.
    fabrica->LimparReferencias();
    if (!ValidarDia(r))
        return;
    const int64_t cooFin = Vlr(r, "NUM_COO_FIN").Trunc();
    const int64_t cupom = GetCupomInicial(CodigoImpFiscal, data_, cooFin);
    auto novo = std::make_unique<ks::TLctoFisSai>();
    novo->ZerarValores();
    ks::TLctoFisSai& e = *novo;
    if (cfg.GetDeletarAnteriores()) {
        e.DeletarAnterior = true;
        e.DefinirWhereAlternativo({"DataLctoFis", "NumeroNF", "CodigoPessoa"});
    }
    auto ecf = std::make_unique<ks::TLctoFisSaiECF>();
    ecf->ZerarValores();
    ks::TLctoFisSaiECF& x = *ecf;
    x.CodigoImpressoraFiscal = CodigoImpFiscal;
    x.DctoInicial = cupom;
    x.DctoFinal = cooFin != 0 ? cooFin : cupom;
    x.ContadorReducaoZ = Vlr(r, "CRZ").Trunc();
    x.ContadorReinicioOperacao = Vlr(r, "CRO").Trunc();
    x.TotalBruto = Vlr(r, "VL_BRT");
    x.TotalGeral = Vlr(r, "GT_FIN");
    e.CodigoPessoa = cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetPessoaSped() : 0;
    e.DataLctoFis = data_;
    e.CodigoEmpresa = cfg.GetCodigoEmpresa();
    e.CodigoEstab = cfg.GetCodigoEstab();
    e.NumeroNF = x.DctoInicial;
    e.NumeroNFFinal = x.DctoFinal;
    e.EspecieNF = "CF";
    e.SerieNF = "ECF";
    e.SubSerieNF = GetNrCaixa(CodigoImpFiscal);
    e.EmitenteNF = "P";
    e.CdModelo = "2D";
    e.CdSituacao = 0;
    e.IndPagto = "2";
    e.ModalidadeFrete = "9";
    e.Cancelada = "0";
    e.CodigoTipoDctoSintegra = 60;
    e.OrigemDado = 3;
    e.OutrasIPI = cfg.ApuraIPI ? Vl(x.TotalBruto) : Currency();
    e.DataHoraLctoFis = ks::TDateTime::Now();
    e.CodigoUsuario = GetCodigoUsuario();
    e.LctoFisDetalhes.push_back(std::move(ecf));
    ecf_ = &x;
    lcto_ = &e;
    fabrica->LstLctosCriados().push_back(std::move(novo));
    // The same day twice in one file is imported once.
    processados_.insert(std::to_string(CodigoImpFiscal) + ";" + data_.ToString() + ";" + chave_);
}

void TImpSpedFisC400ECF::ProcessarC420(const ks::TRecord& r) {
    MensagemProgresso("Processando registro C420...");
    if (!ecf_)
        return;
    Processar("Erro ao processar C420: ", [&] { Totalizador(r); });
}

void TImpSpedFisC400ECF::Totalizador(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    ks::TLctoFisSaiECF& x = *ecf_;
    ks::TLctoFisSai& e = *lcto_;
    const std::string cod = Txt(r, "COD_TOT_PAR");
    const std::string t = cod.size() > 5 ? cod.substr(cod.size() - 5) : cod;
    const Currency v = Vlr(r, "VLR_ACUM_TOT");
    if (t.size() == 5 && (t[0] == 'S' || t[0] == 'T') && t.find_first_not_of("0123456789", 1) == std::string::npos) {
        const Currency aliq = Currency::FromString(t.substr(1, 2) + "," + t.substr(3, 2));
        const Currency valor = Arredondar(v * aliq / Currency::FromInt(100));
        int64_t seq = 1;
        for (const auto& d : e.LctoFisDetalhes)
            seq += (t[0] == 'S' ? dynamic_cast<ks::TLctoFisSaiEcfISSQN*>(d.get()) != nullptr
                                : dynamic_cast<ks::TLctoFisSaiEcfICMS*>(d.get()) != nullptr);
        if (t[0] == 'S') {
            auto l = std::make_unique<ks::TLctoFisSaiEcfISSQN>();
            l->Seq = seq;
            l->BaseCalculoISSQN = v;
            l->AliqISSQN = aliq;
            l->ValorISSQN = valor;
            e.LctoFisDetalhes.push_back(std::move(l));
        } else {
            auto l = std::make_unique<ks::TLctoFisSaiEcfICMS>();
            l->Seq = seq;
            l->BaseCalculoICMS = v;
            l->AliqICMS = aliq;
            l->ValorICMS = valor;
            e.LctoFisDetalhes.push_back(std::move(l));
        }
    }
    if (t.starts_with("F"))
        x.ValorSubTribut = v;
    else if (t.starts_with("I"))
        x.ValorIsento = v;
    else if (t.starts_with("N"))
        x.ValorNaoIncidencia = v;
    else if (t == "Can-T" || t == "Can-S" || t == "Can-O")
        x.ValorCancelado = v;
    else if (t.starts_with("DT") || t.starts_with("DS") || t.starts_with("DO"))
        x.ValorDesconto = v;
    e.ValorContabil = Arredondar(Vl(x.TotalBruto) - Vl(x.ValorCancelado) - Vl(x.ValorDesconto));
    e.VlrDesc = Vl(x.ValorDesconto);
    if (cfg.ApuraIPI)
        e.OutrasIPI = Arredondar(Vl(x.TotalBruto) - (Vl(x.ValorDesconto) + Vl(x.ValorCancelado)));
}

void TImpSpedFisC400ECF::ProcessarC490(const ks::TRecord& r) {
    MensagemProgresso("Processando registro C490...");
    if (!lcto_)
        return;
    Processar("Erro ao processar C490: ", [&] { Linha(r); });
}

void TImpSpedFisC400ECF::Linha(const ks::TRecord& r) {
    const std::string cst = ks::Trim(Txt(r, "CST_ICMS"));
    const int tratamento = RetornarCfgCSTICMS(cst);
    const Currency vlOpr = Vlr(r, "VL_OPR"), vlBc = Vlr(r, "VL_BC_ICMS");
    const Currency aliq = tratamento == 2 || tratamento == 3 ? Currency() : Vlr(r, "ALIQ_ICMS");
    ks::TLctofisCFOP* c = GetOrInsertCFOPLancamento(aliq, Vlr(r, "CFOP").Trunc(), lcto_);
    c->ValorContabilImposto = Vl(c->ValorContabilImposto) + vlOpr;
    // An exempt or other line adds no base nor ICMS: its whole value goes to the exempt or other amount, as the
    // other levels book it.
    if (tratamento == 2 || tratamento == 3) {
        if (tratamento == 2)
            c->IsentasImposto = Vl(c->IsentasImposto) + vlOpr;
        else
            c->OutrasImposto = Vl(c->OutrasImposto) + vlOpr;
        return;
    }
    c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + vlBc;
    c->ValorImposto = Vl(c->ValorImposto) + Vlr(r, "VL_ICMS");
    const Currency resto = Resto(vlOpr, vlBc);
    if (resto == Currency())
        return;
    if (tratamento == 0)
        c->IsentasImposto = Vl(c->IsentasImposto) + resto;
    else if (tratamento == 1 || tratamento == 4)
        c->OutrasImposto = Vl(c->OutrasImposto) + resto;
}

// ---- level 2: the day's entry from the analytic lines ----

TImpSpedFisC400TotalDiarioSPED::TImpSpedFisC400TotalDiarioSPED(ks::TImporterFile& arquivo, TConfigImpSpedFis& config)
    : TImpSpedFisC400(arquivo, config, {"C400", "C405", "C420", "C490"}) {
    if (auto* r = Registro("C490"))
        r->OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarC490(reg); };
}

void TImpSpedFisC400TotalDiarioSPED::ProcessarC490(const ks::TRecord& r) {
    IncrementarProgresso();
    ConfigImpSpedFis().Movimento = 1;
    if (!ProcessarReducaoZ)
        return;
    Processar("Erro ao processar C490: ", [&] { Linha(r); });
}

void TImpSpedFisC400TotalDiarioSPED::Linha(const ks::TRecord& r) {
    auto& cfg = ConfigImpSpedFis();
    auto* fabrica = cfg.ImpFabrica;
    if (!FLctoFisSai || fabrica->LctoFis() != FLctoFisSai) {
        // The day's entry replaces nothing: its series and number are the day's coupon range.
        const bool deletar = fabrica->GetDeletarAnteriores();
        fabrica->SetDeletarAnteriores(false);
        ks::TAoSair restaurar([&] { fabrica->SetDeletarAnteriores(deletar); });
        ks::TLctoFisSai& e = fabrica->NovoLctoFisSai();
        FLctoFisSai = &e;
        const Currency liquida = Arredondar(
            TotalBruto - (ValorCanceladoICMS + ValorDescontoICMS + ValorCanceladoISSQN + ValorDescontoISSQN));
        e.ValorContabil = liquida;
        e.CodigoReducaoZ = CodigoReducaoZ;
        e.CodigoPessoa = cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetPessoaSped() : 0;
        e.CodigoEmpresa = cfg.GetCodigoEmpresa();
        e.CodigoEstab = cfg.GetCodigoEstab();
        e.DataLctoFis = DataLctoFis;
        e.NumeroNF = CupomInicial;
        e.NumeroNFFinal = CupomFinal;
        e.EspecieNF = "CF";
        e.SerieNF = "ECF";
        e.SubSerieNF = GetNrCaixa(CodigoImpFiscal);
        e.EmitenteNF = "P";
        e.CdModelo = "2D";
        e.CdSituacao = 0;
        e.Cancelada = "0";
        e.CodigoTipoDctoSintegra = 60;
        e.DataHoraLctoFis = ks::TDateTime::Now();
        e.BaseCalculoIPI = e.ValorIPI = e.IsentasIPI = Currency();
        e.OutrasIPI = cfg.ApuraIPI ? liquida : Currency();
        e.VlrDesc = e.VlrAbatNTrib = e.VlrFrete = e.VlrSeguro = e.VlrOutrDesp = Currency();
        e.IndPagto = "2";
        e.ModalidadeFrete = "9";
        e.OrigemDado = 3;
        e.CodigoUsuario = GetCodigoUsuario();
    }
    ks::TLctoFisSai& e = *FLctoFisSai;
    if (cfg.Processar0460)
        cfg.Processar0460(Txt(r, "COD_OBS"));
    ks::TLctoFisProduto& i = fabrica->NovoLctoFisSaiProduto();
    ks::TProduto* produto = nullptr;
    if (cfg.CfgImpSPEDFis && cfg.Procurar0200PeloCod)
        produto = cfg.Procurar0200PeloCod(cfg.CfgImpSPEDFis->GetC100CodigoProduto());
    const int64_t cfop = Vlr(r, "CFOP").Trunc();
    if (VerificaAvisoConfigNatureza("", cfop) == TSituacaoCFOP::tsCFOPInvalida) {
        CancelarReducaoZ();
        return;
    }
    if (!produto)
        throw ks::Exception("Produto de código " +
                            std::to_string(cfg.CfgImpSPEDFis ? cfg.CfgImpSPEDFis->GetC100CodigoProduto() : 0) +
                            " não encontrado.");
    const Currency vlOpr = Vlr(r, "VL_OPR"), vlBc = Vlr(r, "VL_BC_ICMS"), vlIcms = Vlr(r, "VL_ICMS");
    const Currency aliq = Vlr(r, "ALIQ_ICMS");
    const std::string cst = ks::Trim(Txt(r, "CST_ICMS"));
    i.CodigoProduto = produto->CodigoProduto;
    i.Seq = static_cast<int64_t>(e.LctoFisProdutoList.size());
    i.CodigoSituacaoTribut = ks::StrToIntDef(cst, 0);
    i.CodigoCFOP = cfop;
    i.AliqICMS = aliq;
    i.BaseCalculoICMS = vlBc;
    i.ValorICMS = vlIcms;
    i.ValorTotal = vlOpr;
    i.ValorUnitario = ks::Decimal(vlOpr.Raw(), 4);
    i.Quantidade = ks::Decimal::FromInt(1);
    i.ValorDesconto = Vl(e.VlrDesc);
    i.UnidadeMedida = produto->UnidadeMedida;
    i.IndMov = "1";
    i.CSTIPI = 0;
    AplicarTratamentoICMS(i, cst);
    SomarNaCFOP(i, e);
    if (aliq > Currency() && AliquotaDeTotalizador(aliq)) {
        auto& z = GetReducaoZICMS(aliq);
        z.BaseCalculoICMS = Vl(z.BaseCalculoICMS) + vlBc;
        z.ValorICMS = Vl(z.ValorICMS) + vlIcms;
    }
}

} // namespace kdox
