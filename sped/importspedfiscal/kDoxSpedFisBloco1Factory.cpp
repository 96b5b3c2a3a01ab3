#include "sped/importspedfiscal/kDoxSpedFisBloco1Factory.h"

#include "sped/importspedfiscal/kDoxSpedFisLayout.h"

namespace kdox {

namespace {
// The eight volumes of a fuel movement, in file order.
void Volumes(std::vector<TCampoLayout>& c) {
    for (const char* n : {"ESTQ_ABERT", "VOL_ENTR", "VOL_DISP", "VOL_SAIDAS", "ESTQ_ESCR", "VAL_AJ_PERDA",
                          "VAL_AJ_GANHO", "FECH_FISICO"})
        c.push_back({n, 'N', 15, 3});
}
} // namespace

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1300(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos = [] {
        std::vector<TCampoLayout> c{{"COD_ITEM", 'T', 60}, {"DT_FECH", 'D', 8}};
        Volumes(c);
        return c;
    }();
    return CriarRegistroLayout(r, "1300", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1310(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos = [] {
        std::vector<TCampoLayout> c{{"NUM_TANQUE", 'T', 3}};
        Volumes(c);
        c.push_back({"CAPARMAZ", 'N', 6});
        return c;
    }();
    return CriarRegistroLayout(r, "1310", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1320(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"NUM_BICO", 'N', 10},     {"NR_INTERV", 'N', 10},    {"MOT_INTERV", 'T', 50},   {"NOM_INTERV", 'T', 30},
        {"CNPJ_INTERV", 'T', 14},  {"CPF_INTERV", 'N', 11},   {"VAL_FECHA", 'N', 15, 3}, {"VAL_ABERT", 'N', 15, 3},
        {"VOL_AFERI", 'N', 15, 3}, {"VOL_VENDAS", 'N', 15, 3}};
    return CriarRegistroLayout(r, "1320", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1100(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"IND_DOC", 'N', 1},  {"NRO_DE", 'T', 14}, {"DT_DE", 'D', 8},
                                                  {"NAT_EXP", 'N', 1},  {"NRO_RE", 'N', 12}, {"DT_RE", 'D', 8},
                                                  {"CHC_EMB", 'T', 18}, {"DT_CHC", 'D', 8},  {"DT_AVB", 'D', 8},
                                                  {"TP_CHC", 'N', 2},   {"PAIS", 'N', 3}};
    return CriarRegistroLayout(r, "1100", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1105(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_MOD", 'T', 2},  {"SERIE", 'T', 3},  {"NUM_DOC", 'N', 9},
                                                  {"CHV_NFE", 'T', 44}, {"DT_DOC", 'D', 8}, {"COD_ITEM", 'T', 60}};
    return CriarRegistroLayout(r, "1105", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1110(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_PART", 'T', 60}, {"COD_MOD", 'T', 2}, {"SER", 'T', 4},
                                                  {"NUM_DOC", 'N', 9},   {"DT_DOC", 'D', 8},  {"CHV_NFE", 'T', 44},
                                                  {"NR_MEMO", 'T', 100}, {"QTD", 'N', 15, 3}, {"UNID", 'T', 6}};
    return CriarRegistroLayout(r, "1110", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1200(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_AJ_APUR", 'T', 8},   {"SLD_CRED", 'N', 16, 2},
                                                  {"CRED_APR", 'N', 16, 2},  {"CRED_RECEB", 'N', 16, 2},
                                                  {"CRED_UTIL", 'N', 16, 2}, {"SLD_CRED_FIM", 'N', 16, 2}};
    return CriarRegistroLayout(r, "1200", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1210(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"TIPO_UTIL", 'T', 4}, {"NR_DOC", 'N', 9}, {"VL_CRED_UTIL", 'N', 16, 2}, {"CHV_DOCe", 'T', 44}};
    return CriarRegistroLayout(r, "1210", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1350(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"SERIE", 'T', 20}, {"FABRICANTE", 'T', 60}, {"MODELO", 'T', 20}, {"TIPO_MEDICAO", 'T', 1}};
    return CriarRegistroLayout(r, "1350", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1360(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_LACRE", 'T', 20}, {"DT_APLICACAO", 'D', 8}};
    return CriarRegistroLayout(r, "1360", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1370(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"NUM_BICO", 'N', 3}, {"COD_ITEM", 'T', 60}, {"NUM_TANQUE", 'T', 3}};
    return CriarRegistroLayout(r, "1370", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1600(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_PART", 'T', 60}, {"TOT_CREDITO", 'N', 16, 2}, {"TOT_DEBITO", 'N', 16, 2}};
    return CriarRegistroLayout(r, "1600", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1601(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_PART_IP", 'T', 60},
                                                  {"COD_PART_IT", 'T', 60},
                                                  {"TOT_VS", 'N', 16, 2},
                                                  {"TOT_ISS", 'N', 16, 2},
                                                  {"TOT_OUTROS", 'N', 16, 2}};
    return CriarRegistroLayout(r, "1601", campos);
}

ks::TRecord& TkDoxSpedFisBloco1Factory::CriarRegistro1990(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"CONTADOR", 'T', 10}};
    return CriarRegistroLayout(r, "1990", campos);
}

} // namespace kdox
