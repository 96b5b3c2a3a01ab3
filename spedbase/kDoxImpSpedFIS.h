#pragma once
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/Errors.h"
#include "shell/fiscal/TLctoFis.h"
#include "shell/msg/TnCancelamento.h"
#include "spedbase/ConfigImpSpedFis.h"

namespace ks {
class TImporterFile;
class TRecord;
} // namespace ks

namespace ks {
class ControleSSIMPLESFederal;
} // namespace ks

namespace kdox {

// Result of VerificaAvisoConfigNatureza.
enum class TSituacaoCFOP { tsCFOPInvalida, tsCFOPValida };

// The base of every EFD ICMS/IPI register importer: the parser and the options it was created with (neither owned;
// both outlive it) and the services every register shares: message prefix, progress, movement and period filters,
// mandatory fields, CFOP checks and CFOP rows of an entry, CST classes, model and amount rules. Its caches (CFOPs
// seen, natures warned) live with the importer, so each importer warns on its own; the "Inconsistências" group node
// is one per file and establishment, found again in the message tree by its key. Not thread-safe.
class TImpSpedFis {
public:
    TImpSpedFis(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);
    virtual ~TImpSpedFis();
    TImpSpedFis(const TImpSpedFis&) = delete;
    TImpSpedFis& operator=(const TImpSpedFis&) = delete;

    ks::TImporterFile& ImporterFile() const { return arquivo_; }
    TConfigImpSpedFis& ConfigImpSpedFis() const { return config_; }

    // "Linha " + the parser's current line + ". ".
    std::string DescricaoLinha() const;
    // Advances the partial progress by one line; sets its text. Nothing without a progress frame.
    void IncrementarProgresso();
    void MensagemProgresso(const std::string& texto);
    // Company code + "|" + establishment code of the options.
    std::string GetChaveFilial() const;
    // Whether the current document's movement is among those the options import.
    bool ValidarMovimento() const;

    // False (with a warning under the file's node) when the entry is outside the period or was already imported;
    // true otherwise. Never raises for a rejected entry.
    bool ValidarLctoFiscal(const ks::TLctoFis& lcto, const std::string& chave, const std::string& extra = {});
    // Whether the entry's document is already in the books (see TnProcurarNotaFiscalDB; with DeletarAnteriores only
    // earlier months count).
    bool ProcurarNotaFiscal(const ks::TLctoFis& lcto, const std::string& chave);

    void AdicionarCamposObrigatorios(const std::vector<std::string>& nomes);
    // Raises Exception "Campos obrigatórios ('A', 'B') não preenchidos, consulte Guia Prático EFD-ICMS/IPI." naming,
    // in list order, the mandatory fields whose text is empty in the record.
    void ValidarCamposObrigatorios(const ks::TRecord& registro) const;

    // Whether the CFOP is registered for the establishment (an error under "Inconsistências" the first time it is
    // not), and, for a configuration flag of the CFOP ("APURAPISCOFINSOUTROS", "APURASUBTRIBUT", "DETALHARITEMNF",
    // "APURAIPI", "APURAICMS", "APURAISS"), a warning once per flag and CFOP when the flag is off.
    TSituacaoCFOP VerificaAvisoConfigNatureza(const std::string& configuracao, int64_t cfop);

    // The entry's CFOP row of that rate and CFOP; a new one (amounts 0, tax kind and accounting table of the CFOP)
    // when there is none. The entry is `lcto` or, when nullptr, the factory's current entry; nullptr when neither.
    ks::TLctofisCFOP* GetOrInsertCFOPLancamento(const ks::Currency& aliquota, int64_t cfop,
                                                ks::TLctoFis* lcto = nullptr);
    // 3 when the CFOP computes ICMS and ISS, 2 when only ISS, 1 otherwise (also for an unregistered CFOP).
    virtual int GetTipoImpostoPorCFOP(int64_t empresa, int64_t estab, int64_t cfop);
    // The integer column `campo` (CODIGOTABCTBFISVLRCONTABIL) of the CFOP; 0 when missing or null.
    virtual int64_t GetTabelaCtbCFOP(int64_t empresa, int64_t estab, int64_t cfop, const std::string& campo);
    // The class the import configuration gives the CST (ICMS by the document's movement, IPI); -1 when none.
    virtual int RetornarCfgCSTICMS(const std::string& cst);
    virtual int RetornarCfgCSTIPI(const std::string& cst);

    // The CFOP of a cancelled, voided or denied note: 5101 / 1101 for an EFD filer whose activity indicator is "0"
    // (industrial), 5102 / 1102 otherwise (exit / entry by the document's movement).
    int64_t PegarNaturezaNotaFiscalCancelada();
    // 11402 for a CFOP beginning with 5 (and any other), 11403 with 6.
    static int GetOpeFisSaiSubTribut(int64_t cfop);
    // The operation of an incoming ST row by its CFOP (its first four digits) and the company's state: 11404 for a
    // CFOP of ST returns, 11406 for one of reimbursements (the lists "DEVOLUCAOSUBTRIBUT" and "RESSARCIMENTO" of
    // CFOPLISTAIMPORTACAO, read once per importer), 11415 in PA, 11400 otherwise.
    int GetOpeFisEntSubTribut(int64_t cfop, const std::string& uf);
    // The tax-substitution row of an item (its Seq, CFOP, product, ST base and value, and its ICMS rate), operation
    // by the entry's movement; a warning first when the CFOP is not set to apurate ST. Nothing when the item has
    // neither ST base nor ST value. Returns the row (nullptr when none was made).
    ks::TLctoFisSubTribut* NovaSubTributItem(const ks::TLctoFisProduto& item, ks::TLctoFis& lcto);
    // For a company that opts for the Simples Nacional in the month of the entry's date, the item's origin code:
    // the first digit of the ICMS CST (0 when it is not a digit), or 0 for CST "900". Nothing otherwise.
    void AplicarOrigemSimples(ks::TLctoFisProduto& item, const std::string& cst, const ks::TLctoFis& lcto);
    // The model as the books keep it: digits lose their leading zeros ("01" -> "1"); a text with letters stays (or
    // becomes the SINTEGRA default); empty or not a number gives the default (1). In SINTEGRA mode 28 and 29 are 1.
    static std::string RetornarCdModelo(const std::string& modelo, bool sintegra = false, int padraoSintegra = 1);
    // value - base, less the ST value for CSTs 60, 20 and 70 when there is one; rounded to cents, 0 when not positive.
    static ks::Currency CalcularIsentaOutra(const ks::Currency& valor, const ks::Currency& base, const std::string& cst,
                                            const ks::Currency& valorST);
    // An amount, a missing one counting as 0.
    static ks::Currency Vl(const ks::Nullable<ks::Currency>& n) { return n.ValueOr(ks::Currency()); }
    // value - base in cents, when positive; 0 otherwise.
    static ks::Currency Resto(const ks::Currency& valor, const ks::Currency& base) {
        return CalcularIsentaOutra(valor, base, "", ks::Currency());
    }
    // The establishment's state; "" when missing.
    std::string GetUFEstab() const;
    // The import factory's current entry; nullptr when there is none (or no factory).
    ks::TLctoFis* LctoFisAtual() const;
    // Drops the factory's current entry (a rejected or failed document) and forgets the current rows, so that the
    // document's child lines add nothing.
    void CancelarLctoFisAtual() const;
    // The ICMS treatment of an item row by the class of its CST (RetornarCfgCSTICMS), with T its ValorTotal and B
    // its BaseCalculoICMS: 0 exempt and 1 or 4 other get T - B when positive; 2 exempt and 3 other get T, base, rate
    // and ICMS becoming 0; any other class changes nothing.
    void AplicarTratamentoICMS(ks::TLctoFisProduto& item, const std::string& cst);
    // Adds the item's total, base, ICMS, exempt and other amounts to the entry's CFOP row of its rate and CFOP
    // (created when missing); returns that row (nullptr when there is no entry).
    ks::TLctofisCFOP* SomarNaCFOP(const ks::TLctoFisProduto& item, ks::TLctoFis& lcto);
    // The state of the entry's participant; raises DescricaoLinha + "Pessoa código N não localizada na base de dados!"
    // when the person is missing.
    std::string GetUFPessoaLcto(const ks::TLctoFis& lcto) const;

protected:
    // Runs a record handler's work as every register does: a failure leaves as Exception
    // DescricaoLinha + prefixo + the failure's text ("Erro ao processar C100: ..."); an abort or a cancellation passes
    // unchanged.
    template <class F> void Processar(const std::string& prefixo, F&& f) {
        Envolver(DescricaoLinha() + prefixo, std::forward<F>(f));
    }
    // The same without the line prefix; returns what `f` returns.
    template <class F> static auto Envolver(const std::string& prefixo, F&& f) -> decltype(f()) {
        try {
            return f();
        } catch (const ks::EAbort&) {
            throw;
        } catch (const ks::ECancelado&) {
            throw;
        } catch (const std::exception& e) {
            throw ks::Exception(prefixo + e.what());
        }
    }
    // Adds a warning / error under the file's node.
    void Aviso(const std::string& texto) const;
    void Erro(const std::string& texto) const;
    ks::TnSQLConnection& Conexao() const;

private:
    // The "Inconsistências" node of the file and establishment, created (as a warning or an error) on first need.
    std::string GrupoInconsistencias(bool comoErro);

    ks::TImporterFile& arquivo_;
    TConfigImpSpedFis& config_;
    std::map<std::string, int> listaAvisoNatureza_;
    std::set<int64_t> listaCFOPNaoCadastrada_;
    std::set<int64_t> listaCFOPProcessada_;
    std::vector<std::string> listaCamposObrigatorios_;
    std::map<std::string, std::set<int64_t>> listasCFOP_; // CFOPLISTAIMPORTACAO, once read
    bool listasCFOPLidas_ = false;
    std::unique_ptr<ks::ControleSSIMPLESFederal> simples_;
};

} // namespace kdox
