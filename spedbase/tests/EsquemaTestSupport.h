#pragma once
// A fresh database with the whole schema, on every driver.
#include "shell/db/Migracoes.h"
#include "shell/db/tests/DbTestSupport.h"

namespace kdox::teste {

class EsquemaTeste : public ks::teste::DbTeste {
protected:
    void SetUp() override {
        DbTeste::SetUp();
        if (IsSkipped())
            return;
        ks::AplicarMigracoes(Conn(), ks::MigracoesDoEsquema());
        Preparar();
    }
    // The test's own rows, after the schema.
    virtual void Preparar() {}
};

} // namespace kdox::teste
