#pragma once
// Builders of the observation and adjustment rows the C195/C197 and D195/D197 tests share: an operation's
// adjustment code, an observation (complement) row and a substitution row of a document, and the sub-apuração totals
// of a block module as text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"

namespace kdox::teste {

// An observation row of an item or of the whole document (produto empty), with the values of its adjustment.
struct TObsEFD {
    bool saida = false;
    int64_t chave = 7001;
    int seq = 1;
    std::string codigo = "OBS1";
    std::string complemento = "AJUSTE DO DOCUMENTO";
    int operacao = 100;
    std::optional<int> produto = 10;
    double base = 0, aliq = 0, icms = 0, outros = 0;
    std::string descricao{};
    ks::TDateTime data = Data(5, 3, 2024);
};

// A substitution row of an item with an observation.
struct TSTEFD {
    bool saida = false;
    int64_t chave = 7001;
    int seq = 1;
    std::string codigo = "OBS1";
    std::string complemento = "AJUSTE DO DOCUMENTO";
    int operacao = 100;
    int produto = 10;
    double base = 0, st = 0, despesa = 0;
    int cfop = 1102;
    ks::TDateTime data = Data(5, 3, 2024);
};

// An adjustment of `operacao` for `uf` under the state's own `codigo` (without the state letters), of type `tipo`,
// valid through 2024.
inline void InserirAjuste(TFixtureEFD& f, int operacao, const std::string& uf, const std::string& codigo, int tipo) {
    f.Linha("OPERACAOFISAJUSTE", {{"CODIGOOPERACAOFIS", operacao},
                                  {"SIGLAESTADO", uf},
                                  {"TIPOAJUSTE", tipo},
                                  {"DATAINICIAL", Data(1, 1, 2024)},
                                  {"DATAFINAL", Data(31, 12, 2024)},
                                  {"CODIGOAJUSTE", codigo}});
}

inline void InserirObs(TFixtureEFD& f, const TObsEFD& o) {
    const std::string lado = o.saida ? "SAI" : "ENT";
    f.Linha("LCTOFIS" + lado + "COMPL", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"CHAVELCTOFIS" + lado, o.chave},
                                         {"SEQ", o.seq},
                                         {"DATALCTOFIS", o.data},
                                         {"CODIGOOBS", o.codigo},
                                         {"COMPLOBS", o.complemento},
                                         {"CODIGOOPERACAOFIS", o.operacao},
                                         {"CODIGOPRODUTO", OuNulo(o.produto)},
                                         {"BASECALCULOCOMPL", Num(o.base)},
                                         {"ALIQCOMPL", Num(o.aliq)},
                                         {"VALORCOMPL", Num(o.icms)},
                                         {"VALOROUTROS", Num(o.outros)},
                                         {"DESCRICAOCOMPL", o.descricao}});
}

inline void InserirST(TFixtureEFD& f, const TSTEFD& s) {
    const std::string lado = s.saida ? "SAI" : "ENT";
    f.Linha("LCTOFIS" + lado + "SUBTRIBUT", {{"CODIGOEMPRESA", 1},
                                             {"CODIGOESTAB", 1},
                                             {"CHAVELCTOFIS" + lado, s.chave},
                                             {"SEQ", s.seq},
                                             {"CODIGOPRODUTO", s.produto},
                                             {"CODIGOCFOP", s.cfop},
                                             {"DATALCTOFIS", s.data},
                                             {"CODIGOOBS", s.codigo},
                                             {"COMPLOBS", s.complemento},
                                             {"BASECALCULOSUBTRIBUT", Num(s.base)},
                                             {"VALORSUBTRIBUT", Num(s.st)},
                                             {"VALORDESPESA", Num(s.despesa)},
                                             {"CODIGOOPERACAOFIS", s.operacao}});
}

// The sub-apuração totals of a block module (CdsSubApuracao) as "<pos3><pos4>=<value>", in the dataset's order.
inline std::vector<std::string> SubApuracaoTexto(TkDoxDPGerarSPEDFisBase& modulo) {
    std::vector<std::string> r;
    auto s = modulo.Registro("CdsSubApuracao");
    for (s->First(); !s->Eof(); s->Next())
        r.push_back(s->FieldByName("COD_AJUSTE_POS3").AsString() + s->FieldByName("COD_AJUSTE_POS4").AsString() + "=" +
                    s->FieldByName("VL_ICMS").AsDecimal().ToString());
    return r;
}

} // namespace kdox::teste
