#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "shell/core/DateTime.h"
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

// 0500: an account of the company's chart; key: CONTACTB. The chart is read once per company.
class TnRegistro0500 : public ks::TnRegistro0 {
public:
    TnRegistro0500() : TnRegistro0("0500", "0500_TMP") {}

    // COD_NAT_CC of an account type: 1 "01", 2 "02", 3 "04", 26 "03", 27 "05", 28 "09"; "" for any other.
    static std::string NaturezaConta(int64_t tipo);
    // The number of levels of a dotted classification ("1.1.01.88" -> 4; "" -> 0).
    static int QtdNiveis(std::string_view classif);
    // The classification without its last level ("1.1.01" -> "1.1"; "1" -> "").
    static std::string RetirarUltimoNivelClassificacao(std::string_view classif);

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;

private:
    struct Conta {
        int64_t contaCtb = 0;
        int tipoConta = 0;
        std::string classif, descr, classifRef, apelido;
        ks::TDateTime cadastro;
        int64_t natureza = 0;
    };
    void Carregar();
    std::string CodNatCC(const Conta& c) const;

    int64_t empresa_ = -1;
    std::map<int64_t, Conta> contas_;
    std::map<std::string, const Conta*> sinteticas_;
    int64_t tipoGrupo_[9]{};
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
