#pragma once
// Builders of the consumer documents block C reads: model 02 notes (outgoing entries with a number range), fiscal
// printers with their reductions Z (non-rate totals and totals per ICMS/ISSQN rate), coupons tied to a reduction,
// the buyer named on a coupon, PIS/COFINS rows of an item and the C490 composition letter. Every value is bound;
// table and column names are literals of this file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "escritura/efdicmsipi/tests/EFDFixture.h"

namespace kdox::teste {

struct TImpressoraEFD {
    int codigo = 1;
    std::string modelo = "2D";
    std::string descricao = "ECF MODELO X";
    std::string serie = "BE0101SC56789012345";
    int caixa = 1;
};

// A reduction Z: the non-rate totals are 0 unless given; `icms` and `issqn` list (rate, base) pairs.
struct TReducaoZEFD {
    int codigo = 1;
    int impressora = 1;
    ks::TDateTime data = Data(5, 3, 2024);
    int64_t cro = 1;
    int crz = 100;
    int cupomFinal = 500;
    double totalGeral = 10000;
    double totalBruto = 300;
    double subTributIcms = 0, isentoIcms = 0, naoIncidenciaIcms = 0, canceladoIcms = 0, descontoIcms = 0,
           acrescimoIcms = 0;
    double subTributIssqn = 0, isentoIssqn = 0, naoIncidenciaIssqn = 0, canceladoIssqn = 0, descontoIssqn = 0,
           acrescimoIssqn = 0;
    std::vector<std::pair<double, double>> icms{};
    std::vector<std::pair<double, double>> issqn{};
};

class TFixtureConsumidor {
public:
    explicit TFixtureConsumidor(TFixtureEFD& f) : f_(f) {}

    TFixtureConsumidor& Impressora(const TImpressoraEFD& i = {}) {
        f_.Linha("IMPRESSORAFISCAL", {{"CODIGOEMPRESA", 1},
                                      {"CODIGOESTAB", 1},
                                      {"CODIGOIMPRESSORAFISCAL", i.codigo},
                                      {"CDMODELO", i.modelo},
                                      {"DESCRIMPRESSORAFISCAL", i.descricao},
                                      {"NUMEROSERIE", i.serie},
                                      {"NRCAIXA", i.caixa}});
        return *this;
    }

    TFixtureConsumidor& ReducaoZ(const TReducaoZEFD& z) {
        f_.Linha("LCTOFISSAIREDUCAOZ", {{"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"CODIGOREDUCAOZ", z.codigo},
                                        {"CODIGOIMPRESSORAFISCAL", z.impressora},
                                        {"DATALCTOFIS", z.data},
                                        {"CONTADORREINICIOOPERACAO", z.cro},
                                        {"CONTADORREDUCAOZ", z.crz},
                                        {"CUPOMFINAL", z.cupomFinal},
                                        {"TOTALGERAL", Num(z.totalGeral)},
                                        {"TOTALBRUTO", Num(z.totalBruto)},
                                        {"VALORSUBTRIBUTICMS", Num(z.subTributIcms)},
                                        {"VALORISENTOICMS", Num(z.isentoIcms)},
                                        {"VALORNAOINCIDENCIAICMS", Num(z.naoIncidenciaIcms)},
                                        {"VALORCANCELADOICMS", Num(z.canceladoIcms)},
                                        {"VALORDESCONTOICMS", Num(z.descontoIcms)},
                                        {"VALORACRESCIMOICMS", Num(z.acrescimoIcms)},
                                        {"VALORSUBTRIBUTISSQN", Num(z.subTributIssqn)},
                                        {"VALORISENTOISSQN", Num(z.isentoIssqn)},
                                        {"VALORNAOINCIDENCIAISSQN", Num(z.naoIncidenciaIssqn)},
                                        {"VALORCANCELADOISSQN", Num(z.canceladoIssqn)},
                                        {"VALORDESCONTOISSQN", Num(z.descontoIssqn)},
                                        {"VALORACRESCIMOISSQN", Num(z.acrescimoIssqn)}});
        for (const auto& [aliq, base] : z.icms)
            f_.Linha("LCTOFISSAIREDUCAOZICMS", {{"CODIGOEMPRESA", 1},
                                                {"CODIGOREDUCAOZ", z.codigo},
                                                {"ALIQICMS", Num(aliq)},
                                                {"BASECALCULOICMS", Num(base)}});
        for (const auto& [aliq, base] : z.issqn)
            f_.Linha("LCTOFISSAIREDUCAOZISSQN", {{"CODIGOEMPRESA", 1},
                                                 {"CODIGOREDUCAOZ", z.codigo},
                                                 {"ALIQISSQN", Num(aliq)},
                                                 {"BASECALCULOISSQN", Num(base)}});
        return *this;
    }

    // An outgoing entry (model 2D unless `l` says otherwise) that is a coupon of reduction `reducao`; its items'
    // other amounts and expenses as given (by item position).
    TFixtureConsumidor& Cupom(TLancamentoEFD l, int reducao, const std::vector<double>& despesas = {}) {
        l.saida = true;
        f_.Lancamento(l);
        f_.Conn().Executar("update LCTOFISSAI set CODIGOREDUCAOZ = :pReducao where CHAVELCTOFISSAI = :pChave",
                           {reducao, l.chave});
        for (size_t i = 0; i < despesas.size(); ++i)
            f_.Conn().Executar("update LCTOFISSAIPRODUTO set VALORDESPESA = :pDespesa where CHAVELCTOFISSAI = "
                               ":pChave and SEQ = :pSeq",
                               {Num(despesas[i]), l.chave, static_cast<int>(i + 1)});
        return *this;
    }

    TFixtureConsumidor& Comprador(int64_t chave, const std::string& inscricao, const std::string& nome) {
        f_.Linha("LCTOFISSAIDETPESSOACUPOM", {{"CODIGOEMPRESA", 1},
                                              {"CODIGOESTAB", 1},
                                              {"CHAVELCTOFISSAI", chave},
                                              {"INSCRFEDERAL", inscricao},
                                              {"NOMEPESSOA", nome}});
        return *this;
    }

    // The PIS/COFINS row of item `seq` of outgoing entry `chave`.
    TFixtureConsumidor& PisCofins(int64_t chave, int seq, int produto, double pis, double cofins) {
        f_.Linha("LCTOFISSAIPISCOFINS", {{"CODIGOEMPRESA", 1},
                                         {"CODIGOESTAB", 1},
                                         {"CHAVELCTOFISSAI", chave},
                                         {"SEQ", seq},
                                         {"CODIGOPRODUTO", produto},
                                         {"CDSITUATRIBUTPIS", "01"},
                                         {"CDSITUATRIBUTCOFINS", "01"},
                                         {"VALORPIS", Num(pis)},
                                         {"VALORCOFINS", Num(cofins)}});
        return *this;
    }

    // The establishment's C490 composition letter.
    TFixtureConsumidor& ComposicaoC490(const std::string& letra) {
        if (!f_.Conn().Executar("update CFGSPEDFIS set COMPOSICAOC490 = :pLetra where CODIGOEMPRESA = 1 and "
                                "CODIGOESTAB = 1",
                                {letra}))
            f_.Linha("CFGSPEDFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"COMPOSICAOC490", letra}});
        return *this;
    }

private:
    TFixtureEFD& f_;
};

} // namespace kdox::teste
