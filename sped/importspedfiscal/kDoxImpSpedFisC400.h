#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TRecord;
class TRecords;
class TLctoFisSai;
class TLctoFisSaiReducaoZ;
class TLctoFisSaiReducaoZICMS;
class TnUtilPessoaSPED;
class TLctoFisSaiECF;
} // namespace ks

namespace kdox {

class TEquipamentosImportados;

// The sales of the fiscal printers (ECF) of a file, registers C400 (printer), C405 (reduction Z of a day) and C420
// (totalizers of the reduction): the common part of the importers of the levels of "pImportaRegC400". A printer the
// establishment lacks is registered; each accepted reduction becomes one reduction Z record, with its totalizers'
// amounts and ISSQN rows, its per-rate ICMS rows and its coupon range. A reduction outside the period or already
// imported is skipped with its children (warnings under the file's node). The subclasses read the coupons (C460,
// C470) and the day's analytic lines (C490). Every object it creates waits in the import factory's pending list;
// the pointers it keeps to them are valid until the next flush, which happens only at a C400 or C405. One per file;
// not thread-safe.
class TImpSpedFisC400 : public TImpSpedFis {
public:
    ~TImpSpedFisC400() override;

    // The user written on the rows (the options' CodigoUsuario; null when 0).
    ks::Nullable<int64_t> GetCodigoUsuario() const;

protected:
    // Declares the C400 family limited to `registros` in the file's record list and binds C400, C405 and C420.
    TImpSpedFisC400(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, const std::vector<std::string>& registros);

    // The layout of a register of the family ("C460"), found under its ancestors; nullptr when not declared.
    ks::TRecord* Registro(const std::string& reg) const;

    virtual void ProcessarC400(const ks::TRecord& r);
    virtual void ProcessarC405(const ks::TRecord& r);
    virtual void ProcessarC420(const ks::TRecord& r);

    // Hands the pending objects to the options' Gravar hook and forgets the current reduction, entry and ICMS rows
    // (the objects written are released).
    void Descarregar();
    // Drops the current reduction from the pending list and forgets the current entry and item; what was created
    // for it stays (ProcessarReducaoZ keeps its value).
    void CancelarReducaoZ();
    // False (with a warning) when the current entry's date is outside the period; sets its CHAVEORIGEM anyway.
    bool ValidarCupom(ks::TLctoFisSai& e) const;
    // 60 for model "2D"; the SINTEGRA code of the model otherwise.
    static int64_t GetTipoDctoSintegra(const std::string& codMod);
    // The reduction's ICMS row of that rate, created (and queued) on first need.
    ks::TLctoFisSaiReducaoZICMS& GetReducaoZICMS(const ks::Currency& aliquota);
    // Whether the rate was announced by an ICMS rate totalizer (nnTnnnn) of a C420 of the file.
    bool AliquotaDeTotalizador(const ks::Currency& aliquota) const;
    // The buyer of the coupon in record `c460` (its CPF_CNPJ, NOM_ADQ and COD_SIT), found or inserted; the default
    // person of the import configuration when it has no CPF_CNPJ. `e` is the coupon's entry (for the warning).
    int64_t GetCodigoPessoaCupom(const ks::TRecord& c460, const ks::TLctoFisSai& e);
    // The printer of that serial number in the establishment; -1 when none. Cached per file.
    int64_t ProcurarImpFiscal(const std::string& numeroSerie);
    // The cash-register number of a printer, as the C400 that found or registered it said; "" when unknown.
    std::string GetNrCaixa(int64_t codigoImpressora) const;

    // Finds the printer of the C400 in `r` (its ECF_FAB), registering it when the establishment lacks it; sets
    // CodigoImpFiscal (an inconsistency when it stays -1).
    void RegistrarImpressora(const ks::TRecord& r);
    // The first coupon of a reduction of that printer and day whose last coupon is `ultimoCupom`: one increment
    // after the last coupon of the latest earlier day (stored up to the period's start, or imported before in this
    // file), never beyond `ultimoCupom`; `ultimoCupom` itself when there is none.
    int64_t GetCupomInicial(int64_t impressora, ks::TDateTime data, int64_t ultimoCupom);
    // "CF " + the decimal CRC-16/ARC of the text.
    static std::string ChaveOrigem(const std::string& especie, const std::string& texto);

    // The current day (C405) and printer (C400).
    int64_t CodigoImpFiscal = -1;
    int64_t CodigoReducaoZ = 0;
    int64_t ContadorReducaoZ = 0;
    ks::TDateTime DataLctoFis;
    std::string ChaveOriReducaoZ;
    bool ProcessarReducaoZ = false;
    int64_t CupomInicial = 0, CupomFinal = 0;
    // The reduction's amounts as the last C420 left them.
    ks::Currency ValorCanceladoICMS, ValorDescontoICMS, ValorCanceladoISSQN, ValorDescontoISSQN, TotalBruto;
    // The reduction being read; nullptr when none or when it was cancelled.
    ks::TLctoFisSaiReducaoZ* FReducaoZ = nullptr;
    // The current exit entry and item (coupon or daily entry); nullptr when none.
    ks::TLctoFisSai* FLctoFisSai = nullptr;
    bool FPrimeiraEntrada = true;

private:
    bool ValidarReducaoZ(const ks::TRecord& r);
    bool ExisteReducaoZ(bool porContador);
    void AtribuirNroMapaResumo();
    void Reducao(const ks::TRecord& r);
    void Totalizador(const ks::TRecord& r);
    std::string ChaveProcessada() const;
    std::string ChaveEncontrada() const;

    TEquipamentosImportados& Equipamentos() const;

    ks::TRecords& registros_;
    std::map<int64_t, int64_t> ctrlNroMapaResumo_;
    std::vector<ks::Currency> aliqICMSC420_;
    std::set<std::string> listaReducaoZ_, listaProcessados_;
    // Last coupon per printer and day: the stored reductions up to the period's start, then those of this file.
    struct TCupomDia {
        int64_t incremento = 1;
        int64_t cupomFinal = 0;
    };
    std::map<int64_t, std::map<double, TCupomDia>> cupons_;
    bool cuponsCarregados_ = false;
    std::map<int64_t, ks::TLctoFisSaiReducaoZICMS*> reducaoZICMS_; // by the rate's raw value
    std::unique_ptr<ks::TnUtilPessoaSPED> controlePessoa_;
};

// Levels 1 ("Cupom Fiscal") and 4 ("Completo"): each coupon (C460) of an accepted day becomes an exit entry with its
// CFOP rows (and, at level 4, its items and PIS/COFINS rows); the day's C490 lines fill the reduction's ICMS rows
// and correct the coupons' ICMS cent by cent to the day's declared total.
class TImpSpedFisC400CompletoCumpoFiscal : public TImpSpedFisC400 {
public:
    TImpSpedFisC400CompletoCumpoFiscal(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    ~TImpSpedFisC400CompletoCumpoFiscal() override;

protected:
    void ProcessarC405(const ks::TRecord& r) override;

private:
    void ProcessarC460(const ks::TRecord& r);
    void ProcessarC470(const ks::TRecord& r);
    void ProcessarC490(const ks::TRecord& r);
    void Cupom(const ks::TRecord& r);
    void Item(const ks::TRecord& r);
    void Conciliar(const ks::TRecord& r);
    // Forgets the rows and items of entry `e` in the reconciliation (an entry about to be dropped).
    void Esquecer(const ks::TLctoFis* e);

    int64_t seqProd_ = 0;
    struct TConciliacao {
        ks::Currency totalImposto;
        std::vector<std::pair<const ks::TLctoFis*, ks::TLctofisCFOP*>> cfops;
        std::vector<std::pair<const ks::TLctoFis*, ks::TLctoFisProduto*>> itens;
    };
    std::map<std::string, TConciliacao> conciliacao_;
};

// Level 5 ("Completo Empresas Perfil B"): per accepted day one exit entry summing its coupons, with the coupon items
// grouped by CFOP, item, CST and rate; the day's C490 lines correct the groups' ICMS cent by cent.
class TImpSpedFisC400PerfilB : public TImpSpedFisC400 {
public:
    TImpSpedFisC400PerfilB(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

private:
    void ProcessarC460(const ks::TRecord& r);
    void ProcessarC470(const ks::TRecord& r);
    void ProcessarC490(const ks::TRecord& r);
    void Cupom(const ks::TRecord& r);
    void Item(const ks::TRecord& r);
    void Conciliar(const ks::TRecord& r);
    // The day's entry, when it is still the factory's current one; nullptr otherwise.
    ks::TLctoFisSai* Lancamento() const;

    int64_t seqProd_ = 0;
    std::map<std::string, ks::TLctoFisProduto*> itens_;
    std::map<int64_t, ks::TLctoFisPISCOFINS*> pisCofins_;
};

// Level 2 ("Total Diário Red. Z (SPED)"): per accepted day one exit entry whose items are the day's C490 lines and
// whose value is the reduction's net sale.
class TImpSpedFisC400TotalDiarioSPED : public TImpSpedFisC400 {
public:
    TImpSpedFisC400TotalDiarioSPED(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

private:
    void ProcessarC490(const ks::TRecord& r);
    void Linha(const ks::TRecord& r);
};

// Level 3 ("Total Diário Red. Z (ECF)"), for an establishment that does not file the EFD: each printer day becomes
// an exit entry with an ECF record (coupon range, counters, totals, totalizer amounts and one row per taxed ICMS or
// ISSQN totalizer); the day's C490 lines become the entry's CFOP rows. No reduction Z record is written. Shares the
// printer registration and the first-coupon rule of the other levels.
class TImpSpedFisC400ECF : public TImpSpedFisC400 {
public:
    TImpSpedFisC400ECF(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

protected:
    void ProcessarC400(const ks::TRecord& r) override;
    void ProcessarC405(const ks::TRecord& r) override;
    void ProcessarC420(const ks::TRecord& r) override;

private:
    void ProcessarC490(const ks::TRecord& r);
    bool ValidarDia(const ks::TRecord& r);
    bool ExisteDia(bool processado);
    void Dia(const ks::TRecord& r);
    void Totalizador(const ks::TRecord& r);
    void Linha(const ks::TRecord& r);

    // The day's entry (in the pending list) and its ECF record; nullptr when none.
    ks::TLctoFisSai* lcto_ = nullptr;
    ks::TLctoFisSaiECF* ecf_ = nullptr;
    ks::TDateTime data_;
    std::string chave_;
    std::set<std::string> processados_, encontrados_;
};

} // namespace kdox
