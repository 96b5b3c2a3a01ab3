#pragma once
#include <string>

#include "shell/registros/TnControleBloco0.h"

namespace kdox {

// 0400: the nature of an operation of the establishment; key: the CFOP code. A CFOP the establishment does not
// have writes nothing.
class TnRegistro0400 : public ks::TnRegistro0 {
public:
    explicit TnRegistro0400(std::string arquivo) : TnRegistro0("0400", std::move(arquivo)) {}

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;
};

// 0450: a complementary information of the establishment's documents; key: the information code, or, with
// GerarBloco0450_SemCod, the code, "|" and the text (the code alone is then the processed key).
class TnRegistro0450 : public ks::TnRegistro0 {
public:
    explicit TnRegistro0450(std::string arquivo) : TnRegistro0("0450", std::move(arquivo)) {}
    bool GerarBloco0450_SemCod = false;

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;
};

// 0600: a cost centre of the company; key: its code. Written with the period end as DT_ALT.
class TnRegistro0600 : public ks::TnRegistro0 {
public:
    TnRegistro0600() : TnRegistro0("0600", "0600_TMP") {}

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;
};

} // namespace kdox
