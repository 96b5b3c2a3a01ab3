#include <gtest/gtest.h>

#include <algorithm>

#include "sped/importspedfiscal/tests/ImportacaoBlocosTestSupport.h"

namespace kdox {
namespace {

// The pumps of a fuel retailer (1350 with 1360 and 1370) and the closing check of the nozzles (1990).
class ProcessoImportarBombasTest : public teste::ProcessoBlocosTeste {
protected:
    std::string Arquivo(const std::vector<std::string>& bombas) {
        std::vector<std::string> corpo{"|1001|0|", "|1300|GAS|15032024|1000|500|1500|300|1200|0|0|1200|",
                                       "|1310|001|1000|500|1500|300|1200|0|0|1200|15000|",
                                       "|1320|5||||||50,000|40,000|0|10,000|", "|1320|7||||||50,000|40,000|0|10,000|"};
        corpo.insert(corpo.end(), bombas.begin(), bombas.end());
        corpo.push_back("|1990|9|");
        return ArquivoEfd({"|0200|GAS|GASOLINA COMUM|||L|00|27101259|||||"}, corpo);
    }
    std::vector<std::string> Avisos() {
        std::vector<std::string> r;
        for (const auto& m : Mensagens())
            if (m.rfind("1:", 0) == 0 && m.find("Empresa/Filial") == std::string::npos)
                r.push_back(m);
        return r;
    }
};

TEST_P(ProcessoImportarBombasTest, BombasLacresEBicos) {
    Conn().Executar("INSERT INTO SPEDFIS1350BOMBA (CODIGOEMPRESA, CODIGOESTAB, SEQ, SERIE, FABRICANTE, MODELO, TIPO) "
                    "VALUES (1, 1, 3, 'S-OLD', 'FAB', 'M1', '1')");
    Conn().Executar("INSERT INTO SPEDFIS1360LACREBOMBA (CODIGOEMPRESA, CODIGOESTAB, SEQBOMBA, NUMLACRE) VALUES "
                    "(1, 1, 3, 'L-OLD')");
    Rodar(Arquivo({// A new pump: the next SEQ of the establishment, its seals (one twice) and a nozzle.
                   "|1350|S-NOVA|FAB|M2|1|", "|1360|L1|01032024|", "|1360|L1|02032024|", "|1370|5|GAS|001|",
                   // The stored pump: not written again; a new seal goes under its SEQ, the stored one silently not.
                   "|1350|S-OLD|FAB|M1|1|", "|1360|L-OLD|01032024|", "|1360|L2|01032024|"}));
    EXPECT_EQ(Linhas("SELECT SEQ, SERIE, FABRICANTE, MODELO, TIPO FROM SPEDFIS1350BOMBA ORDER BY SEQ"),
              (std::vector<std::string>{"3|S-OLD|FAB|M1|1", "4|S-NOVA|FAB|M2|1"}));
    auto lacres = Linhas("SELECT SEQBOMBA, NUMLACRE, DTAPLICACAO FROM SPEDFIS1360LACREBOMBA");
    std::sort(lacres.begin(), lacres.end());
    EXPECT_EQ(lacres, (std::vector<std::string>{"3|L-OLD|", "3|L2|01/03/2024", "4|L1|01/03/2024"}));
    const std::string gas = Linhas("SELECT CODIGOPRODUTO FROM PRODUTO WHERE REFERENPRODUTO = 'GAS'").at(0);
    EXPECT_EQ(Linhas("SELECT SEQBOMBA, NUMBICO, CODIGOPRODUTO, NUMTANQUE FROM SPEDFIS1370BICOBOMBA"),
              (std::vector<std::string>{"4|5|" + gas + "|001"}));
    // Nozzle 7 was read and declared nowhere.
    EXPECT_EQ(Avisos(),
              (std::vector<std::string>{
                  "1:Linha 10. Registro 1360 Lacres da Bomba - Número do Lacre: L1 - Duplicado no arquivo, registro "
                  "ignorado.",
                  "1:Linha 12. Registro 1350 Bombas - Série S-OLD - Importado Anteriormente. Os dados de Lacre e Bico "
                  "serão atualizados. ",
                  "1:O Bico Nº 7 importado no registro 1320 não consta nos registros 1370 e nem na base de dados. "
                  "Verifique."}));

    // A second file: the new pump is stored now; a nozzle 7 stored for the establishment silences 1990.
    Conn().Executar("INSERT INTO SPEDFIS1370BICOBOMBA (CODIGOEMPRESA, CODIGOESTAB, SEQBOMBA, NUMBICO) VALUES "
                    "(1, 1, 3, 7)");
    Rodar(Arquivo({"|1350|S-NOVA|FAB|M2|1|", "|1370|5|GAS|001|"}), {{"pDeletarAnteriores", "1"}});
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM SPEDFIS1370BICOBOMBA"), (std::vector<std::string>{"2"}));
    for (const auto& m : Avisos())
        EXPECT_EQ(m.find("O Bico Nº"), std::string::npos) << m;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ProcessoImportarBombasTest, KDOX_DB_DRIVERS);

} // namespace
} // namespace kdox
