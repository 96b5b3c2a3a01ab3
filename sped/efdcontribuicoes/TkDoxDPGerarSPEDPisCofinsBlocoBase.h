#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/Variant.h"
#include "shell/process/TnAction.h"
#include "shell/registros/TkDoxDPGerarSPEDGeneratorBase.h"

namespace ks {
class TabelaTipoCredito;
class TnRegistro0;
class TotalizaRegistroEFD0900;
} // namespace ks

namespace kdox {

class TnControleBloco1;

// The layout versions of the EFD Contribuições file, by the start of the period.
enum class TnVersao { v002, v003, v004, v005, v006 };

// The layout version of a period starting on `inicio` (bounds inclusive, whole days).
TnVersao VersaoDoPeriodo(ks::TDateTime inicio);
// The COD_VER text of a version ("002" ... "006").
std::string CodVer(TnVersao v);

// Base of every block module of the EFD Contribuições file: the bookkeeping indicators the generator hands every
// block, the Bloco 1 control of the run, the layout version and the conversions blocks share. Not thread-safe.
class TkDoxDPGerarSPEDPisCofinsBlocoBase : public ks::TkDoxDPGerarSPEDGeneratorBase {
public:
    explicit TkDoxDPGerarSPEDPisCofinsBlocoBase(ks::Session& s);
    ~TkDoxDPGerarSPEDPisCofinsBlocoBase() override;

    int EscritLucroPresumido = 0;
    int CodigoIndicadorTribut = 0;
    int IndicadorTipoContribAp = 0;
    int IndicadorAproprCredComun = 0;
    int IndApuracao = 0;
    bool AgruparFiliais = false;
    TnControleBloco1* ControleBloco1 = nullptr;
    bool EstabSCP = false;
    bool EmpresaPossuiEstabSCP = false;
    bool RepositorioTeste = false;
    bool GerarClassifApelido = false;
    bool InformarExclBCDetPisCofins = false;
    bool LimparRefProduto = false;

    TnVersao Versao() const { return VersaoDoPeriodo(DataInicial); }
    // CodigoIndicadorTribut 2 with the F500 bookkeeping.
    bool EhCumulativoLucroPresumido() const { return CodigoIndicadorTribut == 2 && EscritLucroPresumido == 1; }
    // The parameters of a block query: `valores`, with `codigo` inserted second when the current establishment
    // row carries a FILTROESTAB other than 0.
    std::vector<ks::Variant> MontarParametros(std::vector<ks::Variant> valores, const ks::Variant& codigo) const;
    // The IND_PROC text of a process origin of the database: "1" for 4, "3" for 5, else the number.
    static std::string RetornarIndProc(int origem);
    // The COD_SIT text of a situation code: "00" for "99", else the code.
    static std::string RetornarCodSituacao(const std::string& codigo);

    // ---- What every block module gives its registers ----

    // The Bloco 0 register of a name (per-establishment ones of the current establishment); raises the control's
    // error for a name it does not hold.
    ks::TnRegistro0& Registro0(std::string_view nome);
    // Hands a key to a Bloco 0 register (a null key writes nothing).
    void AddRegistro0(std::string_view nome, const ks::Variant& chave);
    // Hands a process reference to Bloco 1 (nothing when the run has no Bloco 1 control).
    void AddProcReferenc(const std::string& numProc, int indProc);
    // An item code as written: without the reference mask when the establishment distinguishes head-office and
    // branch items (LimparRefProduto), else as stored.
    std::string CodigoItem(const std::string& referencia) const;
    // An account as written in COD_CTA: its code; "" when null or 0.
    static std::string ContaCtbArquivo(const ks::Variant& conta);
    // Whether a COFINS CST counts in register 0900.
    bool Totaliza0900(std::string_view cst);
    // Adds `valor` to the revenue of the block of `registro` (its first character) in 0900 when the line's COFINS
    // CST counts there.
    void Totalizar0900(std::string_view registro, std::string_view cstCofins, ks::Currency valor);
    // The nature of the credit base (NAT_BC_CRED) of a stored credit type (the company's table, read once).
    std::string GetCodigoTipoDebitoTipoCredito(const std::string& tipo);
    // A number as the file writes a formatted base, quantity or rate: fixed decimals, decimal comma.
    static std::string FormatarNumero(const ks::Currency& v, int decimais);
    static std::string FormatarNumero(double v, int decimais);
    // Whether the detail blocks are left empty for this company and period (the reduced presumed-profit form).
    bool GerarBlocosPresumido() const;

    // ---- The frame of a block module of establishments ----

    // The block's two menu entries ("SPED Pis/Cofins - Processo Gerar Dados Bloco <letra>") for modules 9 and 4.
    static void GerarPrincActionBloco(ks::TnActionList& l, const ks::TnPerModulos& m, const std::string& letra,
                                      const std::string& classe);
    // The parameter panel of a block run on its own: period, company, establishment and folder.
    void CriarPainelBloco();
    // Fills the establishment's opening line (<X>010: REG and CNPJ) of the current establishment, makes it the
    // current establishment of Bloco 0, hands it to 0140 and counts the line.
    void SetarDadosRecX010(ks::TRecord& r, int ixCNPJ);
    // Reads the establishment option that tells head-office and branch items apart into LimparRefProduto.
    void ConfigurarLimparRefProduto(int64_t codigoEstab);
    // One row of a dataset walked: a step of the partial progress bar, where a cancelled run stops (ECancelado).
    void AfterScrollProgresso();

protected:
    void AntesExecutarBloco() override;

private:
    std::string textoParcial_;
    std::unique_ptr<ks::TotalizaRegistroEFD0900> totaliza0900_;
    std::unique_ptr<ks::TabelaTipoCredito> tiposCredito_;
};

} // namespace kdox
