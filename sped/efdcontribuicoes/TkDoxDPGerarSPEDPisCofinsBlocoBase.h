#pragma once
#include <string>
#include <vector>

#include "shell/core/Variant.h"
#include "shell/registros/TkDoxDPGerarSPEDGeneratorBase.h"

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
    using TkDoxDPGerarSPEDGeneratorBase::TkDoxDPGerarSPEDGeneratorBase;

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
};

} // namespace kdox
