// The ST adjustments (E220) besides those of the ST documents and of the other ST operations: the other ICMS
// operations a state reports as ST adjustments (SC's totals under automatic consolidation), the ST of SC's incoming
// entries from other states, the RS annexes and the FCP-ST totals.
#include <algorithm>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;

double Valor(const ks::TField& f) {
    return f.IsNull() ? 0.0 : f.AsFloat();
}

std::string Texto(const ks::TField& f) {
    return f.IsNull() ? std::string() : f.AsString();
}

} // namespace

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE220OutOpICMS(const std::string& uf, TnValoresE210& t) {
    if (uf == "SC" && OpcaoICMSSC("CONSOLIDACAOAUTOMATICA") == 1) {
        PopularCdsE220TotalICMSSC(uf, t);
        return;
    }
    // The other ICMS operations are those of the establishment's own state.
    static constexpr const char* estados[] = {"SC", "PA", "RN", "RJ", "RO", "CE", "SP", "RS"};
    if (uf != contexto_.UF || std::find(std::begin(estados), std::end(estados), uf) == std::end(estados))
        return;
    auto ds = ExecutarSQL(Repo::GetSQLE220OutOpICMS(contexto_), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    for (ds->First(); !ds->Eof(); ds->Next())
        InserirE220(0, uf, Texto(ds->FieldByName("CODIGOAJUSTE")), Texto(ds->FieldByName("OBSERVOUTRAOPERACAOFIS")),
                    Valor(ds->FieldByName("VALOROUTRAOPERACAOFIS")),
                    ds->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0), t);
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE220TotalICMSSC(const std::string& uf, TnValoresE210& t) {
    if (contexto_.UF != "SC")
        return;
    static constexpr int32_t operacoes[] = {912, 913, 915, 917};
    auto ds = ExecutarSQL(Repo::GetSQLE220TotalICMS(contexto_, operacoes), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    for (ds->First(); !ds->Eof(); ds->Next())
        InserirE220(0, uf, Texto(ds->FieldByName("CODIGOAJUSTE")), Texto(ds->FieldByName("DESCROPERACAOFIS")),
                    Valor(ds->FieldByName("VALORTOTAL")), ds->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0),
                    t);
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE220SCOutOpST(TnValoresE210& t) {
    auto ds = ExecutarSQL(Repo::GetSQLE220SCOutOpST(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    for (ds->First(); !ds->Eof(); ds->Next())
        InserirE220(0, "SC", "SC159999", Texto(ds->FieldByName("COMPLOBS")), Valor(ds->FieldByName("VALORSUBTRIBUT")),
                    ds->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0), t);
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE220AnexoRS(const std::string& uf, TnValoresE210& t) {
    if (uf != "RS")
        return;
    auto ds = ExecutarSQL(Repo::GetSQLE220RSAnexo(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    for (ds->First(); !ds->Eof(); ds->Next())
        InserirE220(0, "RS", Texto(ds->FieldByName("CODIGOAJUSTEAPURACAO")), Texto(ds->FieldByName("DESCRICAO")),
                    Valor(ds->FieldByName("VALORDEBITOCREDITO")), 0, t);
}

std::shared_ptr<ks::TnClientDataSet> TkDoxDPGerarSPEDFisV1bE::CarregarDadosE220FCPST(const std::string& uf) {
    const bool comInscricao = uf == "MG" || uf == "RS";
    if (!comInscricao && uf != "MT" && uf != "MS")
        return nullptr;
    auto params = RetornaParansEmpresaEstabDataIniFim();
    params.emplace_back(uf);
    return ExecutarSQL(Repo::GetSQLE220FCPST(comInscricao), params);
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE220FCPST(const std::string& uf, TnValoresE210& t) {
    auto ds = CarregarDadosE220FCPST(uf);
    if (!ds)
        return;
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const std::string estado = ks::Trim(Texto(ds->FieldByName("SIGLAESTADO")));
        InserirE220(0, estado, estado + Texto(ds->FieldByName("CODIGOAJUSTE")), "",
                    Valor(ds->FieldByName("VALORTOTAL")), ds->FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0),
                    t);
    }
}

} // namespace kdox
