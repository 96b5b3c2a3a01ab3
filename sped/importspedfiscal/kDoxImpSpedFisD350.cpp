#include "sped/importspedfiscal/kDoxImpSpedFisD350.h"

#include <algorithm>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TFilerFile.h"
#include "shell/fiscal/TImpFabrica.h"
#include "shell/fiscal/TReducaoZImport.h"
#include "sped/importspedfiscal/kDoxImpSpedFisDetalheD.h"
#include "sped/importspedfiscal/kDoxSpedFisBlocoDFactory.h"
#include "spedbase/nUtilCFGImpSPEDFis.h"

namespace kdox {

using ks::Currency;

// Registers D355 to D390: the reduction Z of the current printer and what hangs on it.
class TImpSpedFisD355 : public TImpSpedFis {
public:
    TImpSpedFisD355(ks::TImporterFile& a, ks::TRecords& rs, TConfigImpSpedFis& c)
        : TImpSpedFis(a, c), codigos_(Conexao()),
          codigoProduto_(ProdutoConfiguradoBlocoD(Conexao(), c, "CODIGOPRODUTOD350")) {
        ks::TRecord& r = TkDoxSpedFisBlocoDFactory::CriarRegistroD355(rs);
        r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD355(reg); };
        ks::TRecord& r360 = TkDoxSpedFisBlocoDFactory::CriarRegistroD360(r.GetRecords());
        r360.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD360(reg); };
        ks::TRecord& r365 = TkDoxSpedFisBlocoDFactory::CriarRegistroD365(r.GetRecords());
        r365.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD365(reg); };
        ks::TRecord& r390 = TkDoxSpedFisBlocoDFactory::CriarRegistroD390(r.GetRecords());
        r390.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD390(reg); };
    }

    int64_t FCodigoImpFiscal = 0;
    std::string FCDModelo;

private:
    struct TCupom {
        int64_t incremento = 1, ultimo = 0;
    };

    // The last final coupon and coupon step of each printer before the import period, read once.
    void CarregarCupons() {
        if (cuponsLidos_)
            return;
        cuponsLidos_ = true;
        const auto& cfg = ConfigImpSpedFis();
        auto cur = Conexao().Abrir(
            "SELECT R.CODIGOIMPRESSORAFISCAL, I.INCREMENTOREDUCAOZ, R.DATALCTOFIS, MAX(R.CUPOMFINAL) FROM "
            "IMPRESSORAFISCAL I JOIN LCTOFISSAIREDUCAOZ R ON R.CODIGOEMPRESA = I.CODIGOEMPRESA AND R.CODIGOESTAB = "
            "I.CODIGOESTAB AND R.CODIGOIMPRESSORAFISCAL = I.CODIGOIMPRESSORAFISCAL WHERE I.CODIGOEMPRESA = :pEMPRESA "
            "AND "
            "I.CODIGOESTAB = :pESTAB AND R.DATALCTOFIS <= :pDATA GROUP BY R.CODIGOIMPRESSORAFISCAL, "
            "I.INCREMENTOREDUCAOZ, R.DATALCTOFIS ORDER BY R.CODIGOIMPRESSORAFISCAL, R.DATALCTOFIS",
            {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), cfg.DataInicial});
        while (cur->Proximo()) {
            TCupom& c = cupons_[cur->Valor(0).AsInteger()];
            const int64_t inc = cur->Valor(1).IsNull() ? 0 : cur->Valor(1).AsInteger();
            c.incremento = inc == 0 ? 1 : inc;
            c.ultimo = cur->Valor(3).IsNull() ? 0 : cur->Valor(3).AsInteger();
        }
    }
    int64_t CupomInicial(int64_t numCooFin) {
        CarregarCupons();
        TCupom& c = cupons_[FCodigoImpFiscal];
        int64_t r = numCooFin;
        if (c.ultimo != 0)
            r = std::min(c.ultimo + c.incremento, numCooFin);
        // The printer's next reduction in the file continues from this one.
        c.ultimo = numCooFin;
        return r;
    }
    // The reduction's summary-map number; null while the printer has no earlier map.
    ks::Nullable<int64_t> NroMapaResumo() {
        const auto& cfg = ConfigImpSpedFis();
        auto it = mapas_.find(FCodigoImpFiscal);
        if (it == mapas_.end()) {
            auto cur = Conexao().Abrir("SELECT MAX(NROMAPARESUMO) FROM LCTOFISSAIREDUCAOZ WHERE CODIGOEMPRESA = "
                                       ":pEMPRESA AND CODIGOESTAB = :pESTAB AND CODIGOIMPRESSORAFISCAL = :pIMP",
                                       {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), FCodigoImpFiscal});
            const int64_t n = (cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0) + 1;
            it = mapas_.emplace(FCodigoImpFiscal, n).first;
        }
        if (it->second < 2)
            return {};
        return it->second++;
    }
    void Avisar(const std::string& texto) { Aviso(texto); }

    bool Aceitar(ks::TDateTime data, int64_t crz, const std::string& chaveOri) {
        const auto& cfg = ConfigImpSpedFis();
        const std::string impressora = std::to_string(FCodigoImpFiscal);
        const std::string linha = std::to_string(ImporterFile().LinhaAtual());
        if (data < cfg.DataInicial || data > cfg.DataFinal) {
            Avisar("Linha: " + linha + ". Lançamento Redução Z, Equipamento: " + impressora +
                   " Data Emissão: " + data.ToString() + " Encontra-se fora do período selecionado.");
            return false;
        }
        const std::string processado = impressora + ";" + data.ToString() + ";" + std::to_string(crz) + ";" + chaveOri;
        bool existe = processados_.count(processado) > 0;
        if (!existe && !cfg.GetDeletarAnteriores())
            existe =
                !Conexao().Abrir("SELECT 1 FROM LCTOFISSAIREDUCAOZ WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = "
                                 ":pESTAB AND CODIGOIMPRESSORAFISCAL = :pIMP AND DATALCTOFIS = :pDATA AND "
                                 "CONTADORREDUCAOZ = :pCRZ",
                                 {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), FCodigoImpFiscal, data, crz})
                            ->Proximo() == false
                    ? false
                    : true;
        if (existe && !cfg.GetDeletarAnteriores())
            Avisar("Lançamento Redução Z, Equipamento: " + impressora + " Data Emissão: " + data.ToString() +
                   " Digitado ou Importado Anteriormente.");
        if (existe)
            return false;
        processados_.insert(processado);
        return true;
    }

    // Under "Excluir e Importar Novamente": the stored reduction of the same printer, day and counter goes, with its
    // rate rows and its entries.
    void ExcluirAnterior(ks::TDateTime data, int64_t crz) {
        const auto& cfg = ConfigImpSpedFis();
        auto& conn = Conexao();
        auto cur = conn.Abrir("SELECT CODIGOREDUCAOZ FROM LCTOFISSAIREDUCAOZ WHERE CODIGOEMPRESA = :pEMPRESA AND "
                              "CODIGOESTAB = :pESTAB AND CODIGOIMPRESSORAFISCAL = :pIMP AND DATALCTOFIS = :pDATA AND "
                              "CONTADORREDUCAOZ = :pCRZ",
                              {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), FCodigoImpFiscal, data, crz});
        std::vector<int64_t> codigos;
        while (cur->Proximo())
            codigos.push_back(cur->Valor(0).AsInteger());
        cur.reset();
        for (const int64_t codigo : codigos) {
            const std::vector<ks::Variant> p{cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), codigo};
            for (const char* filha : {"LCTOFISSAIPRODUTO", "LCTOFISSAICFOP", "LCTOFISSAIPISCOFINS"})
                conn.Executar(std::string("DELETE FROM ") + filha +
                                  " WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND CHAVELCTOFISSAI IN "
                                  "(SELECT S.CHAVELCTOFISSAI FROM LCTOFISSAI S WHERE S.CODIGOEMPRESA = :pEMPRESA AND "
                                  "S.CODIGOESTAB = :pESTAB AND S.CODIGOREDUCAOZ = :pCODIGO)",
                              p);
            conn.Executar("DELETE FROM LCTOFISSAI WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB AND "
                          "CODIGOREDUCAOZ = :pCODIGO",
                          p);
            for (const char* t : {"LCTOFISSAIREDUCAOZICMS", "LCTOFISSAIREDUCAOZISSQN", "LCTOFISSAIREDUCAOZ"})
                conn.Executar(std::string("DELETE FROM ") + t +
                                  " WHERE CODIGOEMPRESA = :pEMPRESA AND CODIGOREDUCAOZ = :pCODIGO",
                              {cfg.GetCodigoEmpresa(), codigo});
        }
    }

    void ProcessarD355(const ks::TRecord& r) {
        IncrementarProgresso();
        MensagemProgresso("Processando registro D355...");
        reducao_ = nullptr;
        objetosReducao_.clear();
        aliquotasICMS_.clear();
        aliquotasISSQN_.clear();
        if (!ValidarMovimento())
            return;
        auto& cfg = ConfigImpSpedFis();
        auto& lista = cfg.ImpFabrica->LstLctosCriados();
        if (static_cast<int64_t>(lista.size()) > cfg.LimiteBD && cfg.Gravar)
            cfg.Gravar(lista);
        Processar("Erro ao processar D355: ", [&] {
            const ks::TDateTime data = r.FieldByName("DT_DOC").GetAsDateTime().DateOf();
            const int64_t crz = r.FieldByName("CRZ").GetAsInteger();
            const std::string chaveOri =
                TImpSpedFisD350::ChaveOrigem(cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab(), FCodigoImpFiscal, data);
            if (!Aceitar(data, crz, chaveOri))
                return;
            if (cfg.GetDeletarAnteriores())
                ExcluirAnterior(data, crz);
            const int64_t numCooFin = r.FieldByName("NUM_COO_FIN").GetAsInteger();
            const int64_t inicial = CupomInicial(numCooFin);
            // The same reduction class as block C's: ZerarValores leaves its values at zero; the earlier reduction
            // of the day was taken by ExcluirAnterior, so the writer replaces nothing itself.
            auto& z = cfg.ImpFabrica->Novo<ks::TLctoFisSaiReducaoZ>();
            z.CodigoEmpresa = cfg.GetCodigoEmpresa();
            z.CodigoEstab = cfg.GetCodigoEstab();
            z.CodigoReducaoZ = codigos_.Reservar("LCTOFISSAIREDUCAOZ", "CODIGOREDUCAOZ", cfg.GetCodigoEmpresa());
            z.CodigoImpressoraFiscal = FCodigoImpFiscal;
            z.DataLctoFis = data;
            z.CupomInicial = inicial;
            z.CupomFinal = numCooFin == 0 ? inicial : numCooFin;
            z.NroMapaResumo = NroMapaResumo();
            z.ContadorReducaoZ = crz;
            z.ContadorReinicioOperacao = r.FieldByName("CRO").GetAsInteger();
            z.TotalBruto = r.FieldByName("VL_BRT").GetAsCurrency();
            z.TotalGeral = r.FieldByName("GT_FIN").GetAsCurrency();
            z.DataHoraLctoRedZ = ks::TDateTime::Now();
            z.OrigemDado = 3;
            z.ChaveOrigem = chaveOri;
            if (cfg.CodigoUsuario > 0)
                z.CodigoUsuario = cfg.CodigoUsuario;
            reducao_ = &z;
            objetosReducao_.push_back(&z);
        });
    }

    void ProcessarD360(const ks::TRecord& r) {
        IncrementarProgresso();
        MensagemProgresso("Processando registro D360...");
        Processar("Erro ao processar D360: ", [&] {
            FValorPis = r.FieldByName("VL_PIS").GetAsCurrency();
            FValorCofins = r.FieldByName("VL_COFINS").GetAsCurrency();
        });
    }

    // A rate row of the reduction; two codes of one rate add up in one row, the table's key being the rate. The
    // ICMS rows are rows of their own table; the ISSQN rows belong to the reduction.
    void AliquotaICMS(const Currency& aliq, const Currency& base) {
        auto& cfg = ConfigImpSpedFis();
        ks::TLctoFisSaiReducaoZICMS*& l = aliquotasICMS_[std::to_string(aliq.ToDouble())];
        if (!l) {
            l = &cfg.ImpFabrica->Novo<ks::TLctoFisSaiReducaoZICMS>();
            l->CodigoEmpresa = cfg.GetCodigoEmpresa();
            l->CodigoReducaoZ = reducao_->CodigoReducaoZ;
            l->AliqICMS = aliq;
            objetosReducao_.push_back(l);
        }
        l->BaseCalculoICMS = Vl(l->BaseCalculoICMS) + base;
        l->ValorICMS = Vl(l->ValorICMS) + (base * aliq / Currency::FromDouble(100)).Round(2);
    }

    void AliquotaISSQN(const Currency& aliq, const Currency& base) {
        ks::TLctoFisSaiReducaoZISSQN*& l = aliquotasISSQN_[std::to_string(aliq.ToDouble())];
        if (!l) {
            auto novo = std::make_unique<ks::TLctoFisSaiReducaoZISSQN>();
            novo->ZerarValores();
            l = novo.get();
            l->AliqISSQN = aliq;
            reducao_->ISSQNList.push_back(std::move(novo));
        }
        l->BaseCalculoISSQN = Vl(l->BaseCalculoISSQN) + base;
        l->ValorISSQN = Vl(l->ValorISSQN) + (base * aliq / Currency::FromDouble(100)).Round(2);
    }

    void ProcessarD365(const ks::TRecord& r) {
        IncrementarProgresso();
        MensagemProgresso("Processando registro D365...");
        if (!reducao_)
            return;
        Processar("Erro ao processar D365: ", [&] {
            ks::TLctoFisSaiReducaoZ& z = *reducao_;
            const std::string cod = ks::Trim(r.FieldByName("COD_TOT_PAR").GetAsString());
            const std::string c = cod.size() > 5 ? cod.substr(cod.size() - 5) : cod;
            const Currency v = r.FieldByName("VLR_ACUM_TOT").GetAsCurrency();
            auto somar = [&](ks::Nullable<Currency>& valor) { valor = Vl(valor) + v; };
            auto aliquota = [&]() {
                const int64_t inteira = ks::StrToIntDef(c.substr(1, 2), -1), dec = ks::StrToIntDef(c.substr(3, 2), -1);
                return inteira < 0 || dec < 0 ? Currency() : Currency::FromDouble(inteira + dec / 100.0);
            };
            const std::string u = ks::UpperCase(c);
            if (c.size() == 2 && c[0] == 'F')
                somar(z.ValorSubTributICMS);
            else if (c.size() == 2 && c[0] == 'I')
                somar(z.ValorIsentoICMS);
            else if (c.size() == 2 && c[0] == 'N')
                somar(z.ValorNaoIncidenciaICMS);
            else if (c == "DT")
                somar(z.ValorDescontoICMS);
            else if (c == "AT")
                somar(z.ValorAcrescimoICMS);
            else if (c == "DS")
                somar(z.ValorDescontoISSQN);
            else if (c == "AS")
                somar(z.ValorAcrescimoISSQN);
            else if (c.size() == 3 && c.starts_with("FS"))
                somar(z.ValorSubTributISSQN);
            else if (c.size() == 3 && c.starts_with("IS"))
                somar(z.ValorIsentoISSQN);
            else if (c.size() == 3 && c.starts_with("NS"))
                somar(z.ValorNaoIncidenciaISSQN);
            else if (u == "CAN-T")
                somar(z.ValorCanceladoICMS);
            else if (u == "CAN-S")
                somar(z.ValorCanceladoISSQN);
            else if (c.size() == 5 && c[0] == 'T')
                AliquotaICMS(aliquota(), v);
            else if (c.size() == 5 && c[0] == 'S')
                AliquotaISSQN(aliquota(), v);
            z.VendaLiquida = (Vl(z.TotalBruto) - (Vl(z.ValorCanceladoICMS) + Vl(z.ValorDescontoICMS) +
                                                  Vl(z.ValorCanceladoISSQN) + Vl(z.ValorDescontoISSQN)))
                                 .Round(2);
        });
    }

    // Takes the reduction, its rate rows and the entries made for it out of the batch.
    void CancelarImportacaoReducaoZ() {
        auto& lista = ConfigImpSpedFis().ImpFabrica->LstLctosCriados();
        std::erase_if(lista, [&](const auto& o) {
            return std::find(objetosReducao_.begin(), objetosReducao_.end(), o.get()) != objetosReducao_.end();
        });
        objetosReducao_.clear();
        aliquotasICMS_.clear();
        aliquotasISSQN_.clear();
        reducao_ = nullptr;
        ConfigImpSpedFis().ImpFabrica->LimparReferencias();
    }

    void ProcessarD390(const ks::TRecord& r) {
        auto& cfg = ConfigImpSpedFis();
        cfg.Movimento = 1;
        if (!reducao_)
            return;
        Processar("Erro ao processar D390: ", [&] {
            ks::TLctoFisSaiReducaoZ& z = *reducao_;
            const int64_t cfop = r.FieldByName("CFOP").GetAsInteger();
            if (cfg.Processar0460)
                cfg.Processar0460(r.FieldByName("COD_OBS").GetAsString());
            if (VerificaAvisoConfigNatureza("", cfop) == TSituacaoCFOP::tsCFOPInvalida) {
                CancelarImportacaoReducaoZ();
                return;
            }
            ks::TLctoFisSai& e = cfg.ImpFabrica->NovoLctoFisSai();
            objetosReducao_.push_back(&e);
            // The reduction replaced under "Excluir e Importar Novamente" took its own entries; matching by number
            // would take another printer's coupons of the same numbers.
            e.DeletarAnterior = false;
            e.ValorContabil = Vl(z.TotalBruto);
            e.CodigoReducaoZ = z.CodigoReducaoZ;
            if (cfg.CfgImpSPEDFis && cfg.CfgImpSPEDFis->GetPessoaSped() > 0)
                e.CodigoPessoa = cfg.CfgImpSPEDFis->GetPessoaSped();
            e.CodigoEmpresa = cfg.GetCodigoEmpresa();
            e.CodigoEstab = cfg.GetCodigoEstab();
            e.DataLctoFis = z.DataLctoFis;
            e.NumeroNF = z.CupomInicial;
            e.NumeroNFFinal = z.CupomFinal;
            e.EspecieNF = "CF";
            e.SerieNF = "ECF";
            e.SubSerieNF = std::to_string(FNroCaixa);
            e.EmitenteNF.assign(1, 'P');
            e.CdModelo = FCDModelo;
            e.CdSituacao = 0;
            e.Cancelada.assign(1, '0');
            e.CodigoTipoDctoSintegra = 60;
            e.DataHoraLctoFis = ks::TDateTime::Now();
            e.IndPagto.assign(1, '2');
            e.ModalidadeFrete.assign(1, '9');
            e.OrigemDado = 3;
            if (cfg.CodigoUsuario > 0)
                e.CodigoUsuario = cfg.CodigoUsuario;
            if (cfg.ApuraIPI)
                e.OutrasIPI = Vl(z.TotalBruto);

            ks::TProduto* p =
                codigoProduto_ > 0 && cfg.Procurar0200PeloCod ? cfg.Procurar0200PeloCod(codigoProduto_) : nullptr;
            const Currency vlOpr = r.FieldByName("VL_OPR").GetAsCurrency();
            auto& i =
                NovoItemAnalitico(*this, e, p, r.FieldByName("CST_ICMS").GetAsString(), cfop, vlOpr,
                                  r.FieldByName("VL_BC_ICMS").GetAsCurrency(),
                                  r.FieldByName("ALIQ_ICMS").GetAsCurrency(), r.FieldByName("VL_ICMS").GetAsCurrency());
            i.AliqISS = r.FieldByName("ALIQ_ISSQN").GetAsCurrency();
            i.BaseCalculoISS = r.FieldByName("VL_BC_ISSQN").GetAsCurrency();
            i.ValorISS = r.FieldByName("VL_ISSQN").GetAsCurrency();
            i.ValorDesconto = Vl(e.VlrDesc);
            ks::TLctofisCFOP* c = nullptr;
            if (Vl(i.AliqICMS) > Currency()) {
                c = GetOrInsertCFOPLancamento(Vl(i.AliqICMS), cfop, &e);
                c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + Vl(i.BaseCalculoICMS);
                c->ValorImposto = Vl(c->ValorImposto) + Vl(i.ValorICMS);
                c->OutrasImposto = Vl(c->OutrasImposto) + Vl(i.OutrasICMS);
                c->IsentasImposto = Vl(c->IsentasImposto) + Vl(i.IsentasICMS);
            } else if (Vl(i.AliqISS) > Currency()) {
                c = GetOrInsertCFOPLancamento(Vl(i.AliqISS), cfop, &e);
                c->BaseCalculoImposto = Vl(c->BaseCalculoImposto) + Vl(i.BaseCalculoISS);
                c->ValorImposto = Vl(c->ValorImposto) + Vl(i.ValorISS);
            }
            if (c)
                c->ValorContabilImposto = Vl(c->ValorContabilImposto) + vlOpr;
            if (cfg.ImportarPISCOFINS) {
                auto& pc = cfg.ImpFabrica->NovoLctoFisSaiPisCofins(&e.LctoFisPISCOFINS);
                pc.Seq = i.Seq;
                pc.CodigoCFOP = cfop;
                pc.CodigoProduto = i.CodigoProduto;
                pc.BaseCalculoPisCofins = vlOpr;
                pc.Quantidade = ks::Decimal();
                pc.CdSituaTributPis = pc.CdSituaTributCofins = "01";
                auto aliq = [&](const Currency& valor) {
                    return vlOpr == Currency() ? Currency() : (valor * Currency::FromDouble(100) / vlOpr).Round(2);
                };
                pc.ValorPis = FValorPis;
                pc.AliqPis = aliq(FValorPis);
                pc.ValorCofins = FValorCofins;
                pc.AliqCofins = aliq(FValorCofins);
            }
        });
    }

    ks::TProximoCodigo codigos_;
    int64_t codigoProduto_;
    int64_t FNroCaixa = 0;
    Currency FValorPis, FValorCofins;
    ks::TLctoFisSaiReducaoZ* reducao_ = nullptr;
    std::vector<const ks::TRegistroImport*> objetosReducao_;
    std::map<std::string, ks::TLctoFisSaiReducaoZICMS*> aliquotasICMS_;
    std::map<std::string, ks::TLctoFisSaiReducaoZISSQN*> aliquotasISSQN_;
    bool cuponsLidos_ = false;
    std::map<int64_t, TCupom> cupons_;
    std::map<int64_t, int64_t> mapas_;
    std::set<std::string> processados_;
};

TImpSpedFisD350::TImpSpedFisD350(ks::TImporterFile& arquivo, TConfigImpSpedFis& config) : TImpSpedFis(arquivo, config) {
    ks::TRecord& r = TkDoxSpedFisBlocoDFactory::CriarRegistroD350(arquivo.GetRecords());
    r.OnImportAfterData = [this](ks::TImporterFile&, ks::TRecord& reg, bool&) { ProcessarD350(reg); };
    FImpSpedD355 = std::make_unique<TImpSpedFisD355>(arquivo, r.GetRecords(), config);
}

TImpSpedFisD350::~TImpSpedFisD350() = default;

uint16_t TImpSpedFisD350::Crc16(const std::string& texto) {
    uint16_t crc = 0;
    for (unsigned char b : texto) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

std::string TImpSpedFisD350::ChaveOrigem(int64_t empresa, int64_t estab, int64_t impressora, ks::TDateTime data) {
    return "CF " + std::to_string(Crc16(std::to_string(empresa) + std::to_string(estab) + std::to_string(impressora) +
                                        "CF" + data.ToString()));
}

void TImpSpedFisD350::ProcessarD350(const ks::TRecord& r) {
    IncrementarProgresso();
    MensagemProgresso("Processando registro D350...");
    Processar("Erro ao processar D350: ", [&] {
        auto& cfg = ConfigImpSpedFis();
        const std::string serie = ks::Trim(r.FieldByName("ECF_FAB").GetAsString());
        auto it = FListaImpressorasProcuradas.find(ks::UpperCase(serie));
        if (it == FListaImpressorasProcuradas.end()) {
            // The first printer whose serial begins with the line's, letter case ignored.
            int64_t codigo = -1;
            auto cur = Conexao().Abrir("SELECT CODIGOIMPRESSORAFISCAL, NUMEROSERIE FROM IMPRESSORAFISCAL WHERE "
                                       "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB ORDER BY "
                                       "DESCRIMPRESSORAFISCAL, NUMEROSERIE",
                                       {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
            while (cur->Proximo())
                if (!cur->Valor(1).IsNull() &&
                    ks::UpperCase(cur->Valor(1).AsString()).starts_with(ks::UpperCase(serie))) {
                    codigo = cur->Valor(0).AsInteger();
                    break;
                }
            it = FListaImpressorasProcuradas.emplace(ks::UpperCase(serie), codigo).first;
        }
        if (it->second == -1) {
            if (FSequencialImpressora == 0) {
                auto cur = Conexao().Abrir("SELECT MAX(CODIGOIMPRESSORAFISCAL) FROM IMPRESSORAFISCAL WHERE "
                                           "CODIGOEMPRESA = :pEMPRESA AND CODIGOESTAB = :pESTAB",
                                           {cfg.GetCodigoEmpresa(), cfg.GetCodigoEstab()});
                FSequencialImpressora = (cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsInteger() : 0) + 1;
            } else {
                ++FSequencialImpressora;
            }
            auto& p = cfg.ImpFabrica->Novo<ks::TImpressoraFiscal>();
            p.CodigoEmpresa = cfg.GetCodigoEmpresa();
            p.CodigoEstab = cfg.GetCodigoEstab();
            p.CodigoImpressoraFiscal = FSequencialImpressora;
            p.DescrImpressoraFiscal = r.FieldByName("ECF_MOD").GetAsString();
            p.NumeroSerie = serie;
            p.TipoImpressoraFiscal = "2E";
            p.CdModelo = r.FieldByName("COD_MOD").GetAsString();
            p.IncrementoReducaoZ = 1;
            p.DetalhaFormaPgto = "0";
            p.NrCaixa = ks::StrToIntDef(ks::Trim(r.FieldByName("ECF_CX").GetAsString()), 0);
            it->second = FSequencialImpressora;
        }
        FImpSpedD355->FCodigoImpFiscal = it->second;
        FImpSpedD355->FCDModelo = r.FieldByName("COD_MOD").GetAsString();
    });
}

} // namespace kdox
