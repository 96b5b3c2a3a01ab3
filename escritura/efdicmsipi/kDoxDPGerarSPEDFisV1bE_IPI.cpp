// The IPI apuração of block E: E500 to E531.
#include <algorithm>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;

template <size_t N> bool Em(const int64_t (&lista)[N], int64_t v) {
    return std::find(std::begin(lista), std::end(lista), v) != std::end(lista);
}

// A CFOP of a return of goods (devolução), by its first four digits.
bool EhCFOPDevolucao(int64_t cfop) {
    static constexpr int64_t devolucoes[] = {
        1201, 1202, 1203, 1204, 1208, 1209, 1410, 1411, 1503, 1504, 1505, 1506, 1553, 1660, 1661, 1662, 1918,
        1919, 2201, 2202, 2203, 2204, 2208, 2209, 2410, 2411, 2503, 2504, 2505, 2506, 2553, 2660, 2661, 2662,
        2918, 2919, 3201, 3202, 3211, 3503, 3553, 5201, 5202, 5208, 5209, 5210, 5410, 5411, 5412, 5413, 5503,
        5553, 5555, 5556, 5660, 5661, 5662, 5918, 5919, 6201, 6202, 6208, 6209, 6210, 6410, 6411, 6412, 6413,
        6503, 6553, 6555, 6556, 6660, 6661, 6662, 6918, 6919, 7201, 7202, 7210, 7211, 7553, 7556};
    int64_t c = cfop;
    while (c > 9999)
        c /= 10;
    return Em(devolucoes, c);
}

} // namespace

bool TkDoxDPGerarSPEDFisV1bE::EhOperacaoE531Complementar(int64_t operacao) {
    static constexpr int64_t ops[] = {421, 422, 425, 426, 8219};
    return Em(ops, operacao);
}

bool TkDoxDPGerarSPEDFisV1bE::PeriodoComE531() const {
    return GetDataInicial().Year() > 2017;
}

int TkDoxDPGerarSPEDFisV1bE::UltimaChaveE530() {
    int maior = 0;
    auto& f = cdsE530_->FieldByName("CHAVE");
    for (cdsE530_->First(); !cdsE530_->Eof(); cdsE530_->Next())
        maior = std::max<int>(maior, static_cast<int>(f.AsInteger()));
    cdsE530_->First();
    return maior;
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE500() {
    const ks::Variant periodo = ks::PegarValorCampo(
        GetSession().Conexao(), "OPCAOIPI", "PERIODOAPUIPI",
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAIPI <= :pData order by DATAIPI desc",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial())});
    if (periodo.IsNull())
        return;
    const std::string indApur = ks::Trim(periodo.AsString()) == "3" ? "0" : "1";
    cdsE500_->AppendRecord(
        {ks::Variant("E500"), ks::Variant(indApur), ks::Variant(GetDataInicial()), ks::Variant(GetDataFinal())});
    PopularCdsE510();
    PopularCdsE520();
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE510() {
    // Only SP lists the CFOPs outside the IPI apuração, and that through an IPI option this system does not keep.
    auto ds = ExecutarSQLCache(Repo::GetSQLE510(false), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    auto& e = *cdsE510_;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const std::string cfop = LimpaTexto(ds->FieldByName("CODIGOCFOP").AsString(), 4, "0", "L");
        const std::string cst = LimpaTexto(ds->FieldByName("CSTIPI").AsString(), 2, "0", "L");
        if (!e.FindKey({ks::Variant(cfop), ks::Variant(cst)})) {
            e.AppendRecord({ks::Variant("E510"), ks::Variant(cfop), ks::Variant(cst), ks::Variant(0.0),
                            ks::Variant(0.0), ks::Variant(0.0)});
            e.FindKey({ks::Variant(cfop), ks::Variant(cst)});
        }
        e.Edit();
        for (auto [campo, coluna] :
             {std::pair{"VL_CONT_IPI", "VLCONT"}, std::pair{"VL_BC_IPI", "BASE"}, std::pair{"VL_IPI", "IMPOSTO"}}) {
            auto& f = e.FieldByName(campo);
            f.SetAsDecimal(f.AsDecimal() + ds->FieldByName(coluna).AsDecimal());
        }
        e.Post();
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE520() {
    auto ds = ExecutarSQLCache(Repo::GetSQLE520(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    struct {
        int64_t operacoes[10];
        const char* campo;
        int sinal;
    } static const tabela[] = {
        {{420}, "VL_DEB_IPI", 1},     {{421, 422, 8302, 8303}, "VL_OD_IPI", 1},
        {{424}, "VL_CRED_IPI", 1},    {{425, 426, 431, 8202, 8210, 8211, 8212, 8213, 8219, 8298}, "VL_OC_IPI", 1},
        {{429}, "VL_SD_IPI", -1},     {{430}, "VL_SD_ANT_IPI", 1},
        {{432, 433}, "VL_SD_IPI", 1}, {{434}, "VL_SC_IPI", 1},
    };
    auto& e = *cdsE520_;
    e.AppendRecord({ks::Variant("E520"), ks::Variant(0.0), ks::Variant(0.0), ks::Variant(0.0), ks::Variant(0.0),
                    ks::Variant(0.0), ks::Variant(0.0), ks::Variant(0.0)});
    if (ds->IsEmpty())
        return;
    e.Last();
    e.Edit();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int64_t operacao = ds->FieldByName("CODIGOOPERACAOFIS").AsInteger();
        for (const auto& t : tabela)
            if (operacao != 0 && Em(t.operacoes, operacao)) {
                auto& f = e.FieldByName(t.campo);
                const ks::Decimal valor = ds->FieldByName("VALORTOTAL").AsDecimal();
                f.SetAsDecimal(t.sinal > 0 ? f.AsDecimal() + valor : f.AsDecimal() - valor);
                break;
            }
    }
    e.Post();
    PopularCdsE530();
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE530() {
    int chave = UltimaChaveE530() + 1;
    auto ds = ExecutarSQLCache(Repo::GetSQLE530(), RetornaParansEmpresaEstabDataIniFim());
    auto infAdic = ExecutarSQLCache(Repo::GetSqlInfAdicionaisApuracaoIPI(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] {
        DestruirSQL(ds);
        DestruirSQL(infAdic);
    });
    infAdic->SetIndexFieldNames("A_CODIGOEMPRESA;A_CODIGOESTAB;A_CODIGOOPERACAOFIS;A_DATALCTOFIS;A_SEQ");
    static constexpr int64_t debito[] = {421, 422, 423, 8302, 8303};
    static constexpr int64_t credito[] = {425, 426, 8202, 8210, 8211, 8212, 8213, 8219, 8298};
    static constexpr int64_t comDocumento[] = {421, 422, 425, 426};
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const int64_t operacao = ds->FieldByName("CODIGOOPERACAOFIS").AsInteger();
        std::string indDoc = ds->FieldByName("TIPODOCUMENTO").AsString();
        std::string numDoc = ds->FieldByName("NUMERODOCUMENTO").AsString();
        std::string descricao;
        if (Em(comDocumento, operacao)) {
            if (ks::Trim(indDoc).empty())
                indDoc = "3";
            const int64_t cfop = ds->FieldByName("CODIGOCFOP").Value().AsIntegerDef(0);
            if (cfop != 0) {
                if (EhCFOPDevolucao(cfop)) {
                    descricao = "Devolução - " + ds->FieldByName("DESCROPERACAOFIS").AsString();
                } else {
                    numDoc.clear();
                    descricao = ds->FieldByName("DESCROPERACAOFIS").AsString();
                }
            }
        } else if (operacao == 8219) {
            descricao = ds->FieldByName("DESCROPERACAOFIS").AsString();
        }
        const std::string obs = ds->FieldByName("OBSERVOUTRAOPERACAOFIS").AsString();
        cdsE530_->AppendRecord({ks::Variant("E530"),
                                ks::Variant(Em(debito, operacao)    ? "0"
                                            : Em(credito, operacao) ? "1"
                                                                    : ""),
                                ds->FieldByName("VALOROUTRAOPERACAOFIS").Value(),
                                ds->FieldByName("CODIGOAJUSTE").Value(), ks::Variant(indDoc), ks::Variant(numDoc),
                                ks::Variant(obs.empty() ? descricao : obs), ks::Variant(), ks::Variant(chave)});
        if (PeriodoComE531() && ks::Trim(indDoc) == "3") {
            PopularCdsE531(*ds, *infAdic, chave);
            if (EhOperacaoE531Complementar(operacao))
                PopularCdsE531Complementar(*ds, chave);
        }
        ++chave;
    }
}

void TkDoxDPGerarSPEDFisV1bE::AdicionarE531(int chave, const ks::Variant& pessoa, const ks::Variant& modelo,
                                            const ks::Variant& serie, const ks::Variant& subserie,
                                            const ks::Variant& numero, const ks::Variant& data,
                                            const ks::Variant& referencia, const ks::Variant& produto,
                                            const ks::Variant& valor, const ks::Variant& chaveNFe) {
    const bool semReferencia = referencia.IsNull() || ks::Trim(referencia.AsString()).empty();
    cdsE531_->AppendRecord(
        {ks::Variant("E531"), pessoa,
         ks::Variant(ks::PreencherEsquerda(modelo.IsNull() ? std::string() : ks::Trim(modelo.AsString()), 2, '0')),
         serie, subserie, numero, data, semReferencia ? produto : referencia, valor,
         chaveNFe.IsNull() ? ks::Variant() : ks::Variant(ks::PreencherEsquerda(chaveNFe.AsString(), 44, '0')),
         ks::Variant(), ks::Variant(chave)});
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE531(ks::TnClientDataSet& e530, ks::TnClientDataSet& a, int chave) {
    std::vector<ks::Variant> k;
    for (const char* c : {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOOPERACAOFIS", "DATALCTOFIS", "SEQ"})
        k.push_back(e530.FieldByName(c).Value());
    a.SetRange(k, k);
    ks::TAoSair cancelar([&] { a.CancelRange(); });
    for (a.First(); !a.Eof(); a.Next())
        AdicionarE531(chave, a.FieldByName("A_CODIGOPESSOA").Value(), a.FieldByName("A_CODIGOMODELO").Value(),
                      a.FieldByName("A_SERIE").Value(), a.FieldByName("A_SUBSERIE").Value(),
                      a.FieldByName("A_NUMERONF").Value(), a.FieldByName("A_DATADOCUMENTO").Value(),
                      a.FieldByName("P_REFERENPRODUTO").Value(), a.FieldByName("A_CODIGOPRODUTO").Value(),
                      a.FieldByName("A_VALORAJUSTE").Value(), a.FieldByName("A_CHAVENFE").Value());
}

void TkDoxDPGerarSPEDFisV1bE::PopularCdsE531Complementar(ks::TnClientDataSet& e530, int chave) {
    auto c = ExecutarSQLCache(Repo::GetSQLE531Complementar(), RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] {
        c->CancelRange();
        DestruirSQL(c);
    });
    // A complement is one row of one entry: the entry key finds it. Its document number is not compared, since the
    // 8219 complements reach E530 without one and would otherwise never list their document.
    c->SetIndexFieldNames("CODIGOEMPRESA;CODIGOESTAB;CODIGOOPERACAOFIS;CHAVELCTOFIS;SEQ;DATALCTOFIS");
    std::vector<ks::Variant> k = {e530.FieldByName("CODIGOEMPRESA").Value(),
                                  e530.FieldByName("CODIGOESTAB").Value(),
                                  e530.FieldByName("CODIGOOPERACAOFIS").Value(),
                                  e530.FieldByName("CHAVELCTOFIS").Value(),
                                  e530.FieldByName("SEQ").Value(),
                                  e530.FieldByName("DATALCTOFIS").Value()};
    c->SetRange(k, k);
    for (c->First(); !c->Eof(); c->Next())
        AdicionarE531(chave, c->FieldByName("CODIGOPESSOA").Value(), c->FieldByName("CDMODELO").Value(),
                      c->FieldByName("SERIENF").Value(), c->FieldByName("SUBSERIENF").Value(),
                      c->FieldByName("NUMERONF").Value(), c->FieldByName("DATAEMISSAO").Value(),
                      c->FieldByName("REFERENPRODUTO").Value(), c->FieldByName("CODIGOPRODUTO").Value(),
                      c->FieldByName("VALORCOMPL").Value(), c->FieldByName("CHAVENFE").Value());
}

} // namespace kdox
