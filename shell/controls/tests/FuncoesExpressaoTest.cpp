// The functions the EFD panels' formulas call by name, over the option tables, on both drivers.
#include <gtest/gtest.h>

#include "shell/controls/FuncoesExpressao.h"
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"
#include "shell/process/tests/ProcessTestSupport.h"

namespace ks {
namespace {

class FuncoesExpressaoTeste : public teste::DbTeste {
protected:
    void SetUp() override {
        teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        AplicarMigracoes(Conn(), MigracoesDoEsquema());
        t_.S().SetConexao(AbrirConexao(Url()));
        RegistrarFuncoesExpressaoEFD(t_.registry);
    }
    // The function's result, or "erro: <message>" when it raises.
    std::string Chamar(const char* nome, VariantArray args) {
        const TnFuncaoExpressao f = t_.registry.EncontrarFuncao(nome);
        if (!f)
            return "ausente";
        try {
            const Variant v = f(t_.S(), args);
            return v.Type() == VarType::Bool ? (v.AsBoolean() ? "true" : "false") : v.AsString();
        } catch (const Exception& e) {
            return std::string("erro: ") + e.what();
        }
    }
    teste::SessaoTeste t_;
};

TEST_P(FuncoesExpressaoTeste, OpcoesDaEmpresaNaData) {
    // Opting from 2020 on, detailing items; from July 2024 on the regime and the incidence change.
    Conn().Executar("insert into OPCAOEFD (CODIGOEMPRESA, DATAOPCAO, OPTANTE, REGIMEAPURACAO, INCTRIBUTARIA, "
                    "DETALHAITEM) values (1, :pD1, '1', 2, 2, '1'), (1, :pD2, '1', 1, 3, '0')",
                    {Variant(TDateTime::EncodeDate(2020, 1, 1)), Variant(TDateTime::EncodeDate(2024, 7, 1))});
    Conn().Executar("insert into OPCAOLUCROPRESUMIDO (CODIGOEMPRESA, DATAOPCAO, APURALUCROPRESUMIDO) values "
                    "(1, :pD1, '1'), (1, :pD2, '0')",
                    {Variant(TDateTime::EncodeDate(2022, 1, 1)), Variant(TDateTime::EncodeDate(2024, 1, 1))});
    const Variant v1("1"), junho("30/06/2024"), julho("31/07/2024");
    struct Caso {
        const char* nome;
        VariantArray args;
        std::string resultado;
    } casos[] = {
        {"OPCAOEFD", {v1, v1, junho, Variant("EhOptanteEFD")}, "true"},
        {"opcaoefd", {Variant(" 1 "), v1, junho, Variant("regimeapuracaoexp")}, "2"},
        {"OPCAOEFD", {v1, v1, junho, Variant("INCTRIBUTARIAEXP")}, "2"},
        {"OPCAOEFD", {v1, v1, junho, Variant("DETALHAITEM")}, "true"},
        {"OPCAOEFD", {v1, v1, julho, Variant("REGIMEAPURACAOEXP")}, "1"},
        {"OPCAOEFD", {v1, v1, julho, Variant("INCTRIBUTARIAEXP")}, "3"},
        {"OPCAOEFD", {v1, v1, julho, Variant("DETALHAITEM")}, "false"},
        {"OPCAOEFD",
         {Variant(int64_t{1}), v1, Variant(TDateTime::EncodeDate(2024, 7, 1)), Variant("INCTRIBUTARIAEXP")},
         "3"},
        // Before the option, another company, or a value that is no company or no date: no option.
        {"OPCAOEFD", {v1, v1, Variant("31/12/2019"), Variant("EhOptanteEFD")}, "false"},
        {"OPCAOEFD", {Variant("2"), v1, julho, Variant("REGIMEAPURACAOEXP")}, "0"},
        {"OPCAOEFD", {Variant("x"), v1, julho, Variant("EhOptanteEFD")}, "false"},
        {"OPCAOEFD", {v1, v1, Variant("31/02/2024"), Variant("EhOptanteEFD")}, "false"},
        {"OPCAOEFD", {v1, v1, julho, Variant("Outra")}, "erro: Propriedade desconhecida da opção EFD: Outra"},
        {"OPCAOEFD", {v1, v1, julho}, "erro: OPCAOEFD espera 4 argumento(s), recebeu 3"},
        // Presumed profit at the option in force at the end date.
        {"OPCAOLUCROPRESUMIDO", {v1, Variant("01/12/2023"), Variant("31/12/2023")}, "true"},
        {"OPCAOLUCROPRESUMIDO", {v1, Variant("01/12/2023"), Variant("31/01/2024")}, "false"},
        {"OPCAOLUCROPRESUMIDO", {v1, Variant("01/12/2021"), Variant("31/12/2021")}, "false"},
        {"OPCAOLUCROPRESUMIDO", {v1}, "erro: OPCAOLUCROPRESUMIDO espera 3 argumento(s), recebeu 1"},
        {"MONTHOF", {Variant("15/03/2024")}, "3"},
        {"MONTHOF", {Variant(TDateTime::EncodeDate(2024, 12, 31))}, "12"},
        {"MONTHOF", {}, "erro: MONTHOF espera 1 argumento(s), recebeu 0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Chamar(c.nome, c.args), c.resultado) << c.nome << " " << c.args.size();
    // A second plug-in registering the same set keeps the first one's.
    EXPECT_NO_THROW(RegistrarFuncoesExpressaoEFD(t_.registry));
}

INSTANTIATE_TEST_SUITE_P(Drivers, FuncoesExpressaoTeste, KDOX_DB_DRIVERS);

} // namespace
} // namespace ks
