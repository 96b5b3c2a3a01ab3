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

} // namespace kdox
