#pragma once
// Test support of blocks H and K: builders of inventories (LCTOINV, LCTOINVPROPRIEDADE, LCTOINVCST) and of the
// production and stock rows (SPEDFISK200 ... SPEDFISK302).
//
//   TFixtureHK(f).Inventario({.data = Data(1, 12, 2023), .itens = {{.quantidade = 10, .preco = 2.555}}});
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "escritura/efdicmsipi/kDoxGravadorSPEDFis.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/core/Errors.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/files/TextFileWriter.h"
#include "shell/process/Session.h"
#include "shell/process/TnDMManager.h"

namespace kdox::teste {

// One item row of an inventoried product, with its ICMS row when `cst` is given.
struct TItemInventarioHK {
    int seq = 1;
    double quantidade = 1;
    double preco = 1;
    std::optional<double> valorIR{};
    int propriedade = 0; // INDICADORPROPRIEDADE: 0 own goods held by the establishment
    std::optional<int> pessoa{};
    std::optional<int> cst{};
    double base = 0;
    double icms = 0;
};

// One inventory of one product: date (first day of the inventory month), motive and item rows; the average ICMS
// values of motive 6 inventories.
struct TInventarioHK {
    int empresa = 1;
    int estab = 1;
    ks::TDateTime data = Data(1, 12, 2023);
    int motivo = 1;
    int produto = 10;
    std::vector<TItemInventarioHK> itens{TItemInventarioHK{}};
    std::optional<double> medioIcms{}, medioIcmsSt{}, medioBcIcmsSt{}, medioFcp{};
};

class TFixtureHK {
public:
    explicit TFixtureHK(TFixtureEFD& f) : f_(f) {}

    TFixtureHK& Inventario(const TInventarioHK& i) {
        const TColunas chave = {{"CODIGOEMPRESA", i.empresa},
                                {"CODIGOESTAB", i.estab},
                                {"DATAINVENT", i.data},
                                {"MOTIVOINVENTARIO", i.motivo},
                                {"CODIGOPRODUTO", i.produto}};
        auto medio = [](const std::optional<double>& v) { return v ? Num(*v, 6) : ks::Variant(); };
        TColunas cab = chave;
        cab.insert(cab.end(), {{"VALORMEDIOICMS", medio(i.medioIcms)},
                               {"VALORMEDIOICMSST", medio(i.medioIcmsSt)},
                               {"VALORMEDIOBCICMSST", medio(i.medioBcIcmsSt)},
                               {"VALORMEDIOFCP", medio(i.medioFcp)}});
        f_.Linha("LCTOINV", cab);
        for (const auto& it : i.itens) {
            TColunas item = chave;
            item.insert(item.end(), {{"SEQ", it.seq},
                                     {"QUANTIDADE", Num(it.quantidade, 6)},
                                     {"PRECOUNIT", Num(it.preco, 6)},
                                     {"VALORIR", it.valorIR ? Num(*it.valorIR) : ks::Variant()},
                                     {"INDICADORPROPRIEDADE", it.propriedade},
                                     {"CODIGOPESSOAPART", OuNulo(it.pessoa)}});
            f_.Linha("LCTOINVPROPRIEDADE", item);
            if (it.cst) {
                TColunas cst = chave;
                cst.insert(
                    cst.end(),
                    {{"SEQ", it.seq}, {"CST", *it.cst}, {"BASECALCULO", Num(it.base)}, {"VALORIMPOSTO", Num(it.icms)}});
                f_.Linha("LCTOINVCST", cst);
            }
        }
        return *this;
    }

    // A row of a block K table (`tabela` one of SPEDFISK200 ... SPEDFISK302, a literal of the test) for company 1,
    // establishment 1 plus the given columns.
    TFixtureHK& K(const std::string& tabela, TColunas colunas, int empresa = 1, int estab = 1) {
        colunas.insert(colunas.begin(), {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}});
        f_.Linha(tabela, colunas);
        return *this;
    }

private:
    TFixtureEFD& f_;
};

} // namespace kdox::teste
