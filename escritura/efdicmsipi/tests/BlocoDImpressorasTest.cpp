// Block D's fiscal printers of transport tickets on every driver: the printer (D350), its reductions Z (D355), their
// totalisers (D365) with the values per municipality and ticket range (D370) and the analytical totals (D390).
// Printers, reductions and the ticket outputs booked from them are built with the fixtures, the module is created
// by name and run as the EFD process runs it, and its registers are read back as the writer writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bD.h"
#include "escritura/efdicmsipi/tests/BlocoCConsumidorTestSupport.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

using namespace kdox::teste;
using kdox::TkDoxDPGerarSPEDFisV1bD;

constexpr const char* kClasseD = "TkDoxDPGerarSPEDFisV1bD";

class BlocoDImpressoras : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { kdox::RegistrarkDoxDPGerarSPEDFisV1bD(r); }

    void PrepararDados(TFixtureEFD& f) override {
        f.Esquema().Empresa();
        f.Estado("SC", "Santa Catarina");
        f.Estado("RJ", "Rio de Janeiro")
            .Municipio("RJ", 7, "Rio de Janeiro", 3304557)
            .Municipio("RJ", 8, "São Gonçalo", 3304904);
        f.Pessoa({.codigo = 100, .nome = "PASSAGEIRO", .cnpj = "44.555.666/0001-81"});
        f.Produto({.codigo = 10, .referencia = "P10"});
        f.Cfop(5357, "CFOP 5357");
    }

    TFixtureConsumidor Ecf() { return TFixtureConsumidor(F()); }

    // The ICMS of a reduction's rate, which the reduction fixture leaves empty.
    void IcmsAliquota(int reducao, double aliq, double icms) {
        Conn().Executar("update LCTOFISSAIREDUCAOZICMS set VALORICMS = :pIcms where CODIGOREDUCAOZ = :pReducao and "
                        "ALIQICMS = :pAliq",
                        {Num(icms), reducao, Num(aliq)});
    }
    // Tickets `ini` to `fim` booked from reduction `reducao`, sold in municipality `municipio` of RJ, with their
    // fiscal history `historico`.
    void Bilhetes(int64_t chave, int reducao, int64_t ini, int64_t fim, int municipio, std::vector<TItemEFD> itens,
                  int historico = 5) {
        Ecf().Cupom({.chave = chave,
                     .data = Data(5, 3, 2024),
                     .modelo = "2E",
                     .numero = ini,
                     .numeroFinal = fim,
                     .emitente = "P",
                     .itens = std::move(itens)},
                    reducao);
        Conn().Executar("update LCTOFISSAI set SIGLAESTADOORIGEM = 'RJ', CODIGOMUNICORIGEM = :pMunic, CODIGOHISTFIS = "
                        ":pHist where CHAVELCTOFISSAI = :pChave",
                        {municipio, historico, chave});
    }
    static TItemEFD Tributado(double valor, double aliq) {
        return {.valorTotal = valor,
                .cst = 0,
                .cfop = 5357,
                .baseIcms = valor,
                .aliqIcms = aliq,
                .icms = valor * aliq / 100};
    }
    void UF(const std::string& uf) {
        Conn().Executar("update ESTAB set SIGLAESTADO = :pUF where CODIGOEMPRESA = 1 and CODIGOESTAB = 1", {uf});
    }

    // A printer of model 2E with reduction 1 of 05/03/2024: rates 12 % and 7 %, exempt 20 and increase 5 (no
    // discount), and tickets 101 to 150 sold in Rio de Janeiro.
    void ReducaoComBilhetes() {
        Ecf().Impressora({.codigo = 1, .modelo = "2E", .descricao = "ECF BILHETE", .serie = "FAB123", .caixa = 3});
        Ecf().ReducaoZ(
            {.codigo = 1, .impressora = 1, .isentoIcms = 20, .acrescimoIcms = 5, .icms = {{12, 100}, {7, 50}}});
        IcmsAliquota(1, 12, 12);
        IcmsAliquota(1, 7, 3.5);
        Bilhetes(9001, 1, 101, 150, 7,
                 {Tributado(100, 12),
                  {.valorTotal = 20, .cst = 40, .cfop = 5357, .aliqIcms = 12, .isentas = 15, .outras = 5}});
    }

    std::vector<std::string> LinhasImpressoras(const std::string& perfil = "A", bool somenteAberEncer = false) {
        std::shared_ptr<TkDoxDPGerarSPEDFisV1bD> d;
        if (!somenteAberEncer) {
            d = Rodar<TkDoxDPGerarSPEDFisV1bD>(kClasseD, Data(1, 3, 2024), {}, perfil);
        } else {
            S().DMs().DestruirDM(kClasseD);
            d = std::dynamic_pointer_cast<TkDoxDPGerarSPEDFisV1bD>(S().DMs().CriarDM(kClasseD));
            auto& p = d->PowerParam();
            p.Param("pCodigoEmpresa").SetValue("1");
            p.Param("pCodigoEstab").SetValue("1");
            p.Param("pDataInicial").SetAsDate(Data(1, 3, 2024));
            p.Param("pDataFinal").SetAsDate(Data(31, 3, 2024));
            d->SetPerfil(perfil);
            d->SetSomenteAberEncer(true);
            d->Executar();
        }
        const auto todas = LinhasDoModulo(S(), *d, d->GetDataInicial(), d->GetDataFinal());
        // The whole block is counted by D990, these lines included.
        EXPECT_EQ(todas.back(), "|D990|" + std::to_string(todas.size()) + "|");
        std::vector<std::string> linhas;
        for (const auto& l : todas)
            if (l.rfind("|D35", 0) == 0 || l.rfind("|D36", 0) == 0 || l.rfind("|D37", 0) == 0 ||
                l.rfind("|D39", 0) == 0)
                linhas.push_back(l);
        return linhas;
    }
};

// The printer, its reduction Z with one totaliser per rate and per positive total, each with the values of the
// tickets booked from it, and the analytical totals of those tickets; a printer of another model (block C's) or
// without a reduction in the period is left out, and a reduction without booked tickets has only its D355.
TEST_P(BlocoDImpressoras, ReducaoComTotalizadoresEResumo) {
    ReducaoComBilhetes();
    Ecf().Impressora({.codigo = 2, .modelo = "14", .descricao = "ECF RODOVIARIA", .serie = "FAB456", .caixa = 1});
    Ecf().ReducaoZ({.codigo = 2,
                    .impressora = 2,
                    .data = Data(6, 3, 2024),
                    .crz = 7,
                    .cupomFinal = 42,
                    .totalGeral = 800,
                    .totalBruto = 30,
                    .icms = {{12, 30}}});
    Ecf().Impressora({.codigo = 3, .modelo = "2D"});
    Ecf().ReducaoZ({.codigo = 3, .impressora = 3, .icms = {{12, 10}}});
    Ecf().Impressora({.codigo = 4, .modelo = "13"});
    Ecf().ReducaoZ({.codigo = 4, .impressora = 4, .data = Data(28, 2, 2024)});

    const std::vector<std::string> esperado = {
        "|D350|2E|ECF BILHETE|FAB123|3|",
        "|D355|05032024|1|100|500|10000|300|",
        "|D365|AT|5,00|||",
        "|D370|3304557|5|50|0|0|",
        "|D365|I1|20,00|||",
        "|D370|3304557|20|50|0|0|",
        "|D365|T0700|50,00|1||",
        "|D370|3304557|50|50|50|3,5|",
        "|D365|T1200|100,00|1||",
        "|D370|3304557|100|50|100|12|",
        "|D390|000|5357|12|100|0|0|0|100|12|5|",
        "|D390|040|5357|0|20|0|0|0|0|0|5|",
        "|D350|14|ECF RODOVIARIA|FAB456|1|",
        "|D355|06032024|1|7|42|800|30|",
    };
    EXPECT_EQ(LinhasImpressoras(), esperado);
}

// Profile B of Santa Catarina reports the totalisers without their values per municipality; any other profile
// there, or profile B elsewhere, reports them.
TEST_P(BlocoDImpressoras, PerfilEEstadoDecidemOsValoresPorMunicipio) {
    ReducaoComBilhetes();
    struct Caso {
        std::string uf, perfil;
        size_t d370;
    };
    const Caso casos[] = {{"SC", "B", 0}, {"SC", "A", 4}, {"SC", "C", 4}, {"SP", "B", 4}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.uf + " " + c.perfil);
        UF(c.uf);
        const auto linhas = LinhasImpressoras(c.perfil);
        EXPECT_EQ(LinhasDe(linhas, "D365").size(), 4u);
        EXPECT_EQ(LinhasDe(linhas, "D370").size(), c.d370);
    }
}

// Two ticket outputs booked from one reduction: each totaliser keeps one D365, with one D370 per municipality and
// ticket range under it.
TEST_P(BlocoDImpressoras, TotalizadorRepetidoPorSaidaFicaUmaVez) {
    ReducaoComBilhetes();
    Bilhetes(9002, 1, 151, 160, 8, {Tributado(10, 12)});
    const std::vector<std::string> esperado = {
        "|D365|AT|5,00|||",       "|D370|3304557|5|50|0|0|",      "|D370|3304904|5|10|0|0|",
        "|D365|I1|20,00|||",      "|D370|3304557|20|50|0|0|",     "|D370|3304904|20|10|0|0|",
        "|D365|T0700|50,00|1||",  "|D370|3304557|50|50|50|3,5|",  "|D370|3304904|50|10|50|3,5|",
        "|D365|T1200|100,00|1||", "|D370|3304557|100|50|100|12|", "|D370|3304904|100|10|100|12|",
    };
    std::vector<std::string> totalizadores;
    for (const auto& l : LinhasImpressoras())
        if (l.rfind("|D365|", 0) == 0 || l.rfind("|D370|", 0) == 0)
            totalizadores.push_back(l);
    EXPECT_EQ(totalizadores, esperado);
}

// Only the opening and closing, or no ticket printer with a reduction in the period: no line of the family.
TEST_P(BlocoDImpressoras, SemLinhasDaFamilia) {
    EXPECT_TRUE(LinhasImpressoras().empty());
    ReducaoComBilhetes();
    EXPECT_TRUE(LinhasImpressoras("A", true).empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, BlocoDImpressoras, KDOX_DB_DRIVERS);

// The rate totaliser code: the rate times 100 in four digits.
TEST(CodigoTotalizadorAliquotaD, TaxaVezesCemEmQuatroDigitos) {
    const std::pair<const char*, const char*> casos[] = {{"12", "T1200"},   {"7", "T0700"},     {"0,5", "T0050"},
                                                         {"12,5", "T1250"}, {"17,99", "T1799"}, {"0", "T0000"}};
    for (const auto& [aliq, codigo] : casos)
        EXPECT_EQ(kdox::CodigoTotalizadorAliquotaD(ks::Decimal::FromString(aliq)), codigo) << aliq;
}

} // namespace
