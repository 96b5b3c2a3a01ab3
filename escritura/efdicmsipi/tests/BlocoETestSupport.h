#pragma once
// Test support of block E: builders of the stored apuração rows that block E reads (totals, state debits, other
// operations and their documents, fiscal operations with their adjustment codes, taxes, holidays, IPI) and a suite
// base that runs the module by name and reads its lines back.
//
//   TFixtureE(F()).Total("TOTALICMS", Data(1, 3, 2024), 1598, 1000);
//   auto e = RodarE(Data(1, 3, 2024));
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "escritura/efdicmsipi/tests/BlocoEFDTestSupport.h"
#include "escritura/efdicmsipi/tests/EFDFixture.h"

namespace kdox::teste {

// An other-operation row (OUTRAOPERACAOFIS) of establishment 1.
struct TOutraOperacaoE {
    ks::TDateTime data = Data(10, 3, 2024);
    int seq = 1;
    int operacao = 1601;
    std::string codigoSped{}; // CODIGOOPERACAOFISSPED
    double valor = 0;
    std::string observacao{};
    std::string numeroProcesso{};
    std::string origemProcesso{};
    std::string numeroDocumento{};
    std::string descrProcesso{};
    std::string complemento{};
    std::string tipoDocumento{};
};

class TFixtureE {
public:
    explicit TFixtureE(TFixtureEFD& f) : f_(f) {}

    // A total of the state apuração; `tabela` one of TOTALICMS, TOTALICMSRS, TOTALICMSMS, TOTALIPI.
    TFixtureE& Total(const std::string& tabela, ks::TDateTime data, int operacao, double valor, int seq = 1) {
        f_.Linha(tabela, {{"CODIGOEMPRESA", 1},
                          {"CODIGOESTAB", 1},
                          {"DATATOTAL", data},
                          {"CODIGOOPERACAOFIS", operacao},
                          {"SEQ", seq},
                          {"VALORTOTAL", Num(valor)}});
        return *this;
    }

    TFixtureE& Operacao(int codigo, const std::string& descricao) {
        f_.Linha("OPERACAOFIS", {{"CODIGOOPERACAOFIS", codigo}, {"DESCROPERACAOFIS", descricao}});
        return *this;
    }

    TFixtureE& Ajuste(int operacao, int tipo, const std::string& uf, const std::string& codigo,
                      ks::TDateTime inicio = Data(1, 1, 2000), ks::TDateTime fim = Data(31, 12, 2099)) {
        f_.Linha("OPERACAOFISAJUSTE", {{"CODIGOOPERACAOFIS", operacao},
                                       {"TIPOAJUSTE", tipo},
                                       {"SIGLAESTADO", uf},
                                       {"DATAINICIAL", inicio},
                                       {"DATAFINAL", fim},
                                       {"CODIGOAJUSTE", codigo}});
        return *this;
    }

    TFixtureE& Outra(const TOutraOperacaoE& o) {
        f_.Linha("OUTRAOPERACAOFIS", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"DATALCTOFIS", o.data},
                                      {"SEQ", o.seq},
                                      {"CODIGOOPERACAOFIS", o.operacao},
                                      {"CODIGOOPERACAOFISSPED", o.codigoSped},
                                      {"OBSERVOUTRAOPERACAOFIS", o.observacao},
                                      {"VALOROUTRAOPERACAOFIS", Num(o.valor)},
                                      {"NUMEROPROCESSO", o.numeroProcesso},
                                      {"ORIGEMPROCESSO", o.origemProcesso},
                                      {"NUMERODOCUMENTO", o.numeroDocumento},
                                      {"DESCRPROCESSO", o.descrProcesso},
                                      {"COMPLEMENTO", o.complemento},
                                      {"TIPODOCUMENTO", o.tipoDocumento}});
        return *this;
    }

    // A document behind an other operation; `tabela` INFADICAPURACAOICMSOUTROS or INFADICAPURACAOIPI.
    TFixtureE& Documento(const std::string& tabela, const TOutraOperacaoE& o, int seqInfAdic, const std::string& modelo,
                         int64_t numero, double valor, int produto = 10, int pessoa = 100,
                         const std::string& chaveNfe = "") {
        f_.Linha(tabela, {{"CODIGOEMPRESA", 1},
                          {"CODIGOESTAB", 1},
                          {"CODIGOOPERACAOFIS", o.operacao},
                          {"DATALCTOFIS", o.data},
                          {"SEQ", o.seq},
                          {"SEQINFADIC", seqInfAdic},
                          {"CODIGOPESSOA", pessoa},
                          {"CODIGOMODELO", modelo},
                          {"SERIE", "1"},
                          {"SUBSERIE", ""},
                          {"NUMERONF", numero},
                          {"DATADOCUMENTO", o.data},
                          {"CODIGOPRODUTO", produto},
                          {"VALORAJUSTE", Num(valor)},
                          {"CHAVENFE", chaveNfe}});
        return *this;
    }

    TFixtureE& Debito(ks::TDateTime data, int seq, int imposto, int variacao, double valor,
                      const std::string& origem = "FI-ICMS") {
        f_.Linha("DEBITOESTADUAL", {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"DATALCTOCTR", data},
                                    {"SEQ", seq},
                                    {"CODIGOIMPOSTO", imposto},
                                    {"VARIACAOIMPOSTO", variacao},
                                    {"VALORDEBITO", Num(valor)},
                                    {"CHAVEORIGEM", origem}});
        return *this;
    }

    TFixtureE& Imposto(int codigo, int variacao, int dia, int meses, int antecipa = 0) {
        f_.Linha("IMPOSTO", {{"CODIGOIMPOSTO", codigo},
                             {"VARIACAOIMPOSTO", variacao},
                             {"DESCRIMPOSTO", "ICMS"},
                             {"DIAVENCIMENTO", dia},
                             {"MESESVENCIMENTO", meses},
                             {"ANTECIPAVENCIMENTO", antecipa}});
        return *this;
    }

    TFixtureE& Feriado(int tabela, ks::TDateTime dia) {
        f_.Linha("FERIADO", {{"CODIGOTABFERIADO", tabela}, {"DATAFERIADO", dia}});
        return *this;
    }

    // A complementary value of an entry (the entry itself must exist).
    TFixtureE& Complemento(bool saida, int64_t chave, int seq, ks::TDateTime data, int operacao, double valor,
                           const std::string& obs = "", int produto = 10) {
        const std::string lado = saida ? "SAI" : "ENT";
        f_.Linha("LCTOFIS" + lado + "COMPL", {{"CODIGOEMPRESA", 1},
                                              {"CODIGOESTAB", 1},
                                              {"CHAVELCTOFIS" + lado, chave},
                                              {"SEQ", seq},
                                              {"DATALCTOFIS", data},
                                              {"CODIGOOPERACAOFIS", operacao},
                                              {"CODIGOPRODUTO", produto},
                                              {"COMPLOBS", obs},
                                              {"VALORCOMPL", Num(valor)}});
        return *this;
    }

    // An other ICMS operation (OUTRAOPERACAOICMS) of establishment 1; a `sped` or `anexo` of 0 is left null.
    TFixtureE& OutraICMS(ks::TDateTime data, int seq, int operacao, int sped, double valor,
                         const std::string& observacao, const std::string& processo = "", int anexo = 0) {
        f_.Linha("OUTRAOPERACAOICMS", {{"CODIGOEMPRESA", 1},
                                       {"CODIGOESTAB", 1},
                                       {"DATALCTOFIS", data},
                                       {"SEQ", seq},
                                       {"CODIGOOPERACAOFIS", operacao},
                                       {"CODIGOOPERACAOFISSPED", sped ? ks::Variant(sped) : ks::Variant()},
                                       {"OBSERVOUTRAOPERACAOFIS", observacao},
                                       {"VALOROUTRAOPERACAOFIS", Num(valor)},
                                       {"NUMEROPROCESSO", processo},
                                       {"CODIGOANEXO", anexo ? ks::Variant(anexo) : ks::Variant()}});
        return *this;
    }

private:
    TFixtureEFD& f_;
};

// The base of the block E suites, on every driver.
class BlocoETeste : public BlocoEFDTeste {
protected:
    void Registrar(ks::TClassRegistry& r) override { RegistrarkDoxDPGerarSPEDFisV1bE(r); }
    TFixtureE E() { return TFixtureE(*fixture_); }
    // The state of establishment 1.
    void Estado(const std::string& uf) { Conn().Executar("update ESTAB set SIGLAESTADO = :pUF", {ks::Variant(uf)}); }

    std::shared_ptr<TkDoxDPGerarSPEDFisV1bE> RodarE(ks::TDateTime inicio, int estab = 1) {
        return Rodar<TkDoxDPGerarSPEDFisV1bE>("TkDoxDPGerarSPEDFisV1bE", inicio, {}, "A", estab);
    }

    // The lines of the module as the writer writes them; checks that E990 counts exactly the lines written (a row
    // whose master is not written would be counted but not written).
    std::vector<std::string> Linhas(TkDoxDPGerarSPEDFisV1bE& e, ks::TDateTime inicio) {
        auto linhas = LinhasDoModulo(S(), e, inicio, inicio.EndOfMonth());
        EXPECT_FALSE(linhas.empty());
        if (!linhas.empty()) {
            EXPECT_EQ(linhas.back(), "|E990|" + std::to_string(linhas.size()) + "|");
        }
        return linhas;
    }
};

} // namespace kdox::teste
