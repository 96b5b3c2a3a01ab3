// The documents behind the other operations of a state's apuração, read from the state's own table: which table
// each state reads, SC's leaving out documents of unknown products, and GO's order by the typed sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxRepositorioSPEDFiscalBlocoE.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;

class BlocoERepositorioE113 : public ks::teste::DbTeste {};

TEST_P(BlocoERepositorioE113, TabelaDeCadaEstado) {
    TFixtureEFD f(Conn());
    f.Esquema().Empresa().Produto({.codigo = 10, .referencia = "P10"});
    auto documento = [&](const std::string& tabela, int seq, int seqInfAdic, int produto) {
        f.Linha(tabela, {{"CODIGOEMPRESA", 1},
                         {"CODIGOESTAB", 1},
                         {"CODIGOOPERACAOFIS", 1601},
                         {"DATALCTOFIS", Data(10, 1, 2024)},
                         {"SEQ", seq},
                         {"SEQINFADIC", seqInfAdic},
                         {"CODIGOMODELO", std::string("55")},
                         {"NUMERONF", 100 * seq + seqInfAdic},
                         {"CODIGOPRODUTO", produto},
                         {"VALORAJUSTE", Num(1)}});
    };
    for (const char* tabela :
         {"INFADICAPURACAOICMSSC", "INFADICAPURACAOICMSSP", "INFADICAPURACAOICMSOUTROS", "INFADICAPURACAOICMSGO"}) {
        documento(tabela, 2, 1, 10);
        documento(tabela, 1, 2, 99); // a product without a register
    }
    struct Caso {
        const char* uf;
        std::vector<std::string> documentos; // NUMERONF/REFERENPRODUTO in the text's order
    };
    const Caso casos[] = {
        {"SC", {"201/P10"}},
        {"BA", {"102/", "201/P10"}},
        {"PI", {"102/", "201/P10"}},
        {"GO", {"201/P10", "102/"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf);
        const kdox::TContextoBlocoE ctx{c.uf, 1, 1, Data(31, 1, 2024)};
        auto ds = ks::ExecutarSQL(
            Conn(), kdox::TkDoxRepositorioSPEDFiscalBlocoE::GetSQLE113InfAdicionais(ctx),
            {ks::Variant(1), ks::Variant(1), ks::Variant(Data(1, 1, 2024)), ks::Variant(Data(31, 1, 2024))});
        std::vector<std::string> lidos;
        for (ds->First(); !ds->Eof(); ds->Next())
            lidos.push_back(ds->FieldByName("NUMERONF").AsString() + "/" +
                            (ds->FieldByName("REFERENPRODUTO").IsNull()
                                 ? std::string()
                                 : ds->FieldByName("REFERENPRODUTO").AsString()));
        EXPECT_EQ(lidos, c.documentos);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoERepositorioE113, KDOX_DB_DRIVERS);

} // namespace
