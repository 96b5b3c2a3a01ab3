#include "sped/importspedfiscal/kDoxSpedFisBlocoKFactory.h"

#include "sped/importspedfiscal/kDoxSpedFisLayout.h"

namespace kdox {

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK100(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"DT_INI", 'D', 8}, {"DT_FIN", 'D', 8}};
    return CriarRegistroLayout(r, "K100", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK200(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"DT_EST", 'D', 8}, {"COD_ITEM", 'T', 60}, {"QTD", 'N', 100, 3}, {"IND_EST", 'T', 1}, {"COD_PAR", 'T', 60}};
    return CriarRegistroLayout(r, "K200", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK210(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"DT_INI_OS", 'D', 8},
                                                  {"DT_FIN_OS", 'D', 8},
                                                  {"COD_DOC_OS", 'T', 30},
                                                  {"COD_ITEM_ORI", 'T', 60},
                                                  {"QTD_ORI", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K210", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK215(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_ITEM_DES", 'T', 60}, {"QTD_DES", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K215", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK220(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"DT_MOV", 'D', 8},
                                                  {"COD_ITEM_ORI", 'T', 60},
                                                  {"COD_ITEM_DEST", 'T', 60},
                                                  {"QTD_ORI", 'N', 10, 6},
                                                  {"QTD_DEST", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K220", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK230(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"DT_INI_OP", 'D', 8},
                                                  {"DT_FIN_OP", 'D', 8},
                                                  {"COD_DOC_OP", 'T', 30},
                                                  {"COD_ITEM", 'T', 60},
                                                  {"QTD_ENC", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K230", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK235(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"DT_SAIDA", 'D', 8}, {"COD_ITEM", 'T', 60}, {"QTD", 'N', 10, 3}, {"COD_INS_SUBST", 'T', 60}};
    return CriarRegistroLayout(r, "K235", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK250(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"DT_PROD", 'D', 8}, {"COD_ITEM", 'T', 60}, {"QTD", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K250", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK255(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"DT_CONS", 'D', 8}, {"COD_ITEM", 'T', 60}, {"QTD", 'N', 10, 6}, {"COD_INS_SUBST", 'T', 60}};
    return CriarRegistroLayout(r, "K255", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK260(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_OP_OS", 'T', 30}, {"COD_ITEM", 'T', 60},
                                                  {"DT_SAIDA", 'D', 8},   {"QTD_SAIDA", 'N', 10, 6},
                                                  {"DT_RET", 'D', 8},     {"QTD_RET", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K260", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK265(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_ITEM", 'T', 60}, {"QTD_CONS", 'N', 10, 6}, {"QTD_RET", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K265", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK270(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"DT_INI_AP", 'D', 8},       {"DT_FIN_AP", 'D', 8},       {"COD_OP_OS", 'T', 30}, {"COD_ITEM", 'T', 60},
        {"QTD_COR_POS", 'N', 10, 6}, {"QTD_COR_NEG", 'N', 10, 6}, {"ORIGEM", 'T', 1}};
    return CriarRegistroLayout(r, "K270", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK275(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"COD_ITEM", 'T', 60}, {"QTD_COR_POS", 'N', 10, 6}, {"QTD_COR_NEG", 'N', 10, 6}, {"COD_INS_SUBST", 'T', 60}};
    return CriarRegistroLayout(r, "K275", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK280(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"DT_EST", 'D', 8},          {"COD_ITEM", 'T', 60},
                                                  {"QTD_COR_POS", 'N', 10, 3}, {"QTD_COR_NEG", 'N', 10, 3},
                                                  {"IND_EST", 'T', 1},         {"COD_PART", 'T', 60}};
    return CriarRegistroLayout(r, "K280", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK290(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{
        {"DT_INI_OP", 'D', 8}, {"DT_FIN_OP", 'D', 8}, {"COD_DOC_OP", 'T', 30}};
    return CriarRegistroLayout(r, "K290", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK291(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_ITEM", 'T', 60}, {"QTD", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K291", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK292(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_ITEM", 'T', 60}, {"QTD", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K292", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK300(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"DT_PROD", 'D', 8}};
    return CriarRegistroLayout(r, "K300", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK301(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_ITEM", 'T', 60}, {"QTD", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K301", campos);
}

ks::TRecord& TkDoxSpedFisBlocoKFactory::CriarRegistroK302(ks::TRecords& r) {
    static const std::vector<TCampoLayout> campos{{"COD_ITEM", 'T', 60}, {"QTD", 'N', 10, 6}};
    return CriarRegistroLayout(r, "K302", campos);
}

} // namespace kdox
