// Block 1 payment intermediaries (1600 up to 2021, 1601 from 2022) and the establishment's printed forms: 1700 per
// authorisation with own documents in the period, 1710 per range of cancelled, voided or lost numbers.
#include <algorithm>
#include <utility>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/ValueRoutines.h"

namespace kdox {

namespace {

constexpr const char* kSQL1600 =
    "select CODIGOPESSOA, CREDITO, DEBITO from LCTOFISSPED1600 where CODIGOEMPRESA = :pCodigoEmpresa and "
    "CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and :pDataFinal order by DATALCTOFIS, "
    "CODIGOPESSOA";

constexpr const char* kSQL1601 =
    "select CODPARTIP, CODPARTIT, TOTALBRUTO, TOTALISS, TOTALOUTROS from LCTOFISSPED1601 where CODIGOEMPRESA = "
    ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and :pDataFinal order "
    "by DATALCTOFIS, CODPARTIP, CODPARTIT";

constexpr const char* kSQLAIDF =
    "select NUMEROAIDF, CODIGODISPOSITIVO, CDMODELO, SERIEDOCFISCAL, SUBSERIEINTERNO, NUMEROINICIALDOCFISCAL, "
    "NUMEROFINALDOCFISCAL from AIDF where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and "
    "CDMODELO <> '99' order by NUMEROAIDF";

// Own documents of the period in the authorisation's series and number range, by number.
constexpr const char* kSQLDocumentosAIDF =
    "select NUMERONF, NUMERONF as NUMERONFFINAL, CDSITUACAO from LCTOFISENT where CODIGOEMPRESA = :pCodigoEmpresa "
    "and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and :pDataFinal and SERIENF = :pSerie "
    "and NUMERONF between :pNumeroInicial and :pNumeroFinal and EMITENTENF = 'P' and CDSITUACAO in (0, 1, 2, 3, 5, "
    "6, 7, 8, 99) union select NUMERONF, NUMERONFFINAL, CDSITUACAO from LCTOFISSAI where CODIGOEMPRESA = "
    ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS between :pDataInicial and :pDataFinal and "
    "SERIENF = :pSerie and NUMERONF between :pNumeroInicial and :pNumeroFinal and EMITENTENF = 'P' and CDSITUACAO "
    "in (0, 1, 2, 3, 5, 6, 7, 8, 99) order by 1, 2";

// The ranges as a list of distinct numbers: sorted, overlapping or adjacent ranges joined.
std::vector<std::pair<int64_t, int64_t>> UnirFaixas(std::vector<std::pair<int64_t, int64_t>> faixas) {
    for (auto& [ini, fim] : faixas)
        if (fim < ini)
            fim = ini;
    std::sort(faixas.begin(), faixas.end());
    std::vector<std::pair<int64_t, int64_t>> r;
    for (const auto& f : faixas)
        if (!r.empty() && f.first <= r.back().second + 1)
            r.back().second = std::max(r.back().second, f.second);
        else
            r.push_back(f);
    return r;
}

} // namespace

void TkDoxDPGerarSPEDFisV1b1::PopularCds1600() {
    if (GetDataInicial().Year() >= 2022)
        return;
    GetProgresso().IncProgressoParcial("1600...");
    static constexpr TCopia k1600[] = {
        {"COD_PART", "CODIGOPESSOA"}, {"TOT_CREDITO", "CREDITO"}, {"TOT_DEBITO", "DEBITO"}};
    CopiarLinhas(*cds1600_, "1600", kSQL1600, RetornaParansEmpresaEstabDataIniFim(), k1600);
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1601() {
    if (GetDataInicial().Year() < 2022)
        return;
    GetProgresso().IncProgressoParcial("1601...");
    static constexpr TCopia k1601[] = {{"COD_PART_IP", "CODPARTIP"},
                                       {"COD_PART_IT", "CODPARTIT"},
                                       {"TOT_VS", "TOTALBRUTO"},
                                       {"TOT_ISS", "TOTALISS"},
                                       {"TOT_OUTROS", "TOTALOUTROS"}};
    CopiarLinhas(*cds1601_, "1601", kSQL1601, RetornaParansEmpresaEstabDataIniFim(), k1601);
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1700() {
    GetProgresso().IncProgressoParcial("1700...");
    AbrirCds(*cds1700_);
    AbrirCds(*cds1710_);
    auto aidf = ExecutarSQLCache(kSQLAIDF, RetornaParansEmpresaEstab());
    std::shared_ptr<ks::TnClientDataSet> docs;
    ks::TAoSair devolver([&] {
        DestruirSQL(aidf);
        DestruirSQL(docs);
    });
    for (aidf->First(); !aidf->Eof(); aidf->Next()) {
        const ks::Variant autorizacao = aidf->FieldByName("NUMEROAIDF").Value();
        docs = ExecutarSQLCache(kSQLDocumentosAIDF, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial(),
                                                     GetDataFinal(), aidf->FieldByName("SERIEDOCFISCAL").Value(),
                                                     aidf->FieldByName("NUMEROINICIALDOCFISCAL").Value(),
                                                     aidf->FieldByName("NUMEROFINALDOCFISCAL").Value()});
        if (docs->IsEmpty())
            continue;
        std::vector<std::pair<int64_t, int64_t>> faixas;
        int64_t menor = 0, maior = 0;
        bool primeiro = true;
        for (docs->First(); !docs->Eof(); docs->Next()) {
            const int64_t numero = docs->FieldByName("NUMERONF").AsInteger();
            menor = primeiro ? numero : std::min(menor, numero);
            maior = primeiro ? numero : std::max(maior, numero);
            primeiro = false;
            const int64_t situacao = docs->FieldByName("CDSITUACAO").AsInteger();
            if (situacao == 2 || situacao == 3 || situacao == 5 || situacao == 99)
                faixas.emplace_back(numero, docs->FieldByName("NUMERONFFINAL").Value().AsIntegerDef(numero));
        }
        auto& d = *cds1700_;
        d.Append();
        LimparCds(d);
        d.FieldByName("REG").SetAsString("1700");
        d.FieldByName("COD_DISP").SetValue(aidf->FieldByName("CODIGODISPOSITIVO").Value());
        d.FieldByName("COD_MOD").SetAsString(ks::PreencherEsquerda(aidf->FieldByName("CDMODELO").AsString(), 2, '0'));
        d.FieldByName("SER").SetValue(aidf->FieldByName("SERIEDOCFISCAL").Value());
        d.FieldByName("SUB").SetValue(aidf->FieldByName("SUBSERIEINTERNO").Value());
        d.FieldByName("NUM_DOC_INI").SetAsDecimal(ks::Decimal::FromInt(menor));
        d.FieldByName("NUM_DOC_FIN").SetAsDecimal(ks::Decimal::FromInt(maior));
        d.FieldByName("NUM_AUT").SetValue(autorizacao);
        d.Post();
        for (const auto& [ini, fim] : UnirFaixas(std::move(faixas))) {
            auto& f = *cds1710_;
            f.Append();
            LimparCds(f);
            f.FieldByName("NUM_AUT").SetValue(autorizacao);
            f.FieldByName("REG").SetAsString("1710");
            f.FieldByName("NUM_DOC_INI").SetAsDecimal(ks::Decimal::FromInt(ini));
            f.FieldByName("NUM_DOC_FIN").SetAsDecimal(ks::Decimal::FromInt(fim));
            f.Post();
        }
    }
}

} // namespace kdox
