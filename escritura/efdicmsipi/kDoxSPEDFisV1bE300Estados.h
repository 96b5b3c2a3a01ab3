#pragma once
#include <memory>
#include <string>

#include "escritura/efdicmsipi/kDoxSPEDFisV1bE300.h"

namespace kdox {

// The states whose DIFAL/FCP apuração has rules of its own: each class overrides some operations of
// TkDoxSPEDFisV1bE300Base and keeps no state of its own. Created through TkDoxSPEDFisV1bE300Factory; same
// ownership and threading as the base.

// Santa Catarina (and Minas Gerais, below): the own state's totals map to E310 by a table of the state's, its
// balances are not worked out by the generator, and its E316 amounts come only from registered states.
class TkDoxSPEDFisV1bE300SC : public TkDoxSPEDFisV1bE300Base {
public:
    using TkDoxSPEDFisV1bE300Base::TkDoxSPEDFisV1bE300Base;
    std::string NomeClasse() const override { return "TkDoxSPEDFisV1bE300SC"; }

protected:
    void AcumularE310VersaoInferior11(ks::TnClientDataSet& e310, TMapE310& total) override;
    void AcumularE310VersaoSuperiorIgual11(ks::TnClientDataSet& e310, TMapE310& total) override;
    void AcumularE310NovaApuracao(ks::TnClientDataSet& e310, TMapE310& total) override;
    bool AvaliarSaldosE310(const std::string& uf) const override;
    std::string GetSQLE316SubTribut() override;
    std::string GetSQLE316DifalFcp() override;
    // The own state's mapping of the earlier apuração (both layouts).
    virtual void AcumularE310UFEstab(ks::TnClientDataSet& e310, TMapE310& total);
};

class TkDoxSPEDFisV1bE300MG : public TkDoxSPEDFisV1bE300SC {
public:
    using TkDoxSPEDFisV1bE300SC::TkDoxSPEDFisV1bE300SC;
    std::string NomeClasse() const override { return "TkDoxSPEDFisV1bE300MG"; }
};

// Rio Grande do Sul: an own-state mapping of its own, and the E311 from the totals net of the FCP for 65055.
class TkDoxSPEDFisV1bE300RS : public TkDoxSPEDFisV1bE300SC {
public:
    using TkDoxSPEDFisV1bE300SC::TkDoxSPEDFisV1bE300SC;
    std::string NomeClasse() const override { return "TkDoxSPEDFisV1bE300RS"; }

protected:
    void AcumularE310NovaApuracao(ks::TnClientDataSet& e310, TMapE310& total) override;
    void AcumularE310UFEstab(ks::TnClientDataSet& e310, TMapE310& total) override;
    std::string GetSQLE311Total() override;
};

// Paraná: operations 1011 and 1019 enter the earlier totals, and the FCP other operations edit the PR row of E310.
class TkDoxSPEDFisV1bE300PR : public TkDoxSPEDFisV1bE300Base {
public:
    using TkDoxSPEDFisV1bE300Base::TkDoxSPEDFisV1bE300Base;
    std::string NomeClasse() const override { return "TkDoxSPEDFisV1bE300PR"; }

protected:
    void DepoisGerarE311(ks::TnClientDataSet& origem) override;
    std::string GetFiltroTotalSubTribut() override;
};

// Goiás: the benefit operations of the period open the GO row of E310 as a special debit.
class TkDoxSPEDFisV1bE300GO : public TkDoxSPEDFisV1bE300Base {
public:
    using TkDoxSPEDFisV1bE300Base::TkDoxSPEDFisV1bE300Base;
    std::string NomeClasse() const override { return "TkDoxSPEDFisV1bE300GO"; }

protected:
    void DepoisIncluirE310(ks::TnClientDataSet& e310) override;
};

// Rio de Janeiro: the revenue code is the tax's file code, seven digits, without variation.
class TkDoxSPEDFisV1bE300RJ : public TkDoxSPEDFisV1bE300Base {
public:
    using TkDoxSPEDFisV1bE300Base::TkDoxSPEDFisV1bE300Base;
    std::string NomeClasse() const override { return "TkDoxSPEDFisV1bE300RJ"; }

protected:
    std::string GetCodigoReceita(int64_t operacao) override;
};

// Rio Grande do Norte: other operation 60600 is an other credit of the RN row of E310.
class TkDoxSPEDFisV1bE300RN : public TkDoxSPEDFisV1bE300Base {
public:
    using TkDoxSPEDFisV1bE300Base::TkDoxSPEDFisV1bE300Base;
    std::string NomeClasse() const override { return "TkDoxSPEDFisV1bE300RN"; }

protected:
    void DepoisGerarRegistroOutraOperacao(ks::TnClientDataSet& origem) override;
};

class TkDoxSPEDFisV1bE300Factory {
public:
    // A new generator for state `uf` (compared exactly: "SC", "RS", "MG", "PR", "GO", "RJ" and "RN" get their
    // class, any other text, the empty one included, the base class), reading through `conn`; the caller owns it.
    static std::unique_ptr<TkDoxSPEDFisV1bE300Base> CriarGerador(ks::TnSQLConnection& conn, const std::string& uf);
};

} // namespace kdox
