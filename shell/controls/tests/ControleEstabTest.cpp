#include "shell/controls/ControleEstab.h"

#include <gtest/gtest.h>

#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"

namespace {

class OpcoesEstab : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        ks::teste::DbTeste::SetUp();
        if (IsSkipped())
            return;
        ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema());
        Opcao(1, 1, "DISTINGUIRITENSMTZFL", "1");
        Opcao(1, 2, "DISTINGUIRITENSMTZFL", "0");
        Opcao(1, 1, "NULA", ks::Variant());
    }
    void Opcao(int emp, int estab, const char* nome, ks::Variant valor) {
        Conn().Executar("insert into OPCAOESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEOPCAO, VALOROPCAO) "
                        "values (:pE, :pS, :pN, :pV)",
                        {emp, estab, nome, valor});
    }
};

TEST_P(OpcoesEstab, ReadsTheOptionOfThePositionedEstablishment) {
    ks::ControleEstab c(Conn());
    struct Caso {
        int estab;
        const char* nome;
        const char* valor;
    };
    // The same control walks between establishments: a value read for one must not leak into the other.
    const Caso casos[] = {
        {1, "DISTINGUIRITENSMTZFL", "1"},
        {2, "DISTINGUIRITENSMTZFL", "0"},
        {1, "distinguiritensmtzfl", "1"},
        {3, "DISTINGUIRITENSMTZFL", ""},
        {1, "NULA", ""},
        {1, "INEXISTENTE", ""},
    };
    c.SetCodigoEmpresa(1);
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.estab) + " " + caso.nome);
        c.SetCodigoEstab(caso.estab);
        EXPECT_EQ(c.GetValorOpcaoTexto(caso.nome), caso.valor);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OpcoesEstab, KDOX_DB_DRIVERS);

} // namespace
