#include <gtest/gtest.h>

#include "spedbase/tests/EsquemaTestSupport.h"

#include "spedbase/kDoxImportarCFeXML.h"

namespace kdox {
namespace {

class CFeXMLCFOPTest : public teste::EsquemaTeste {
protected:
    void Preparar() override {
        for (auto [estab, cfop] : {std::pair{1, 5102}, {1, 5405}, {2, 6102}})
            Conn().Executar("INSERT INTO CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP) VALUES (1, :e, :c)",
                            {estab, cfop});
    }
};

TEST_P(CFeXMLCFOPTest, CFOPsDoEstabelecimento) {
    TkDoxImportarCFeXMLCFOP c(Conn());
    EXPECT_TRUE(c.GetEncontrarCFOP(1, 1, 5102));
    EXPECT_FALSE(c.GetEncontrarCFOP(1, 1, 6102));
    EXPECT_TRUE(c.GetEncontrarCFOP(1, 2, 6102));
    EXPECT_EQ(c.QuantidadeCargas(), 2);
}

TEST_P(CFeXMLCFOPTest, CFOPProcessadaEsquecidaAoTrocarDeEstabelecimento) {
    TkDoxImportarCFeXMLCFOP c(Conn());
    c.GetEncontrarCFOP(1, 1, 5102);
    EXPECT_FALSE(c.GetCFOPProcessada(5102));
    EXPECT_TRUE(c.GetCFOPProcessada(5102));
    c.GetEncontrarCFOP(1, 2, 5102);
    c.GetEncontrarCFOP(1, 1, 5102);
    EXPECT_EQ(c.QuantidadeCargas(), 3);
    EXPECT_FALSE(c.GetCFOPProcessada(5102));
    c.GetEncontrarCFOP(1, 1, 5102);
    EXPECT_EQ(c.QuantidadeCargas(), 3);
    c.LimparChaveConfiguracao();
    c.GetEncontrarCFOP(1, 1, 5102);
    EXPECT_EQ(c.QuantidadeCargas(), 4);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CFeXMLCFOPTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
