#include "sped/importspedfiscal/kDoxSpedFisBloco0Factory.h"
#include "sped/importspedfiscal/kDoxSpedFisLayout.h"

#include <map>
#include <vector>

#include "shell/core/Errors.h"
#include "shell/files/TRecord.h"

namespace kdox {

namespace {

const std::map<std::string, std::vector<TCampoLayout>>& Layouts() {
    static const std::map<std::string, std::vector<TCampoLayout>> l{
        {"0000",
         {{"COD_VER", 'N', 3},
          {"COD_FIN", 'N', 1},
          {"DT_INI", 'D', 8},
          {"DT_FIM", 'D', 8},
          {"NOME", 'T', 100},
          {"CNPJ", 'T', 14},
          {"CPF", 'T', 11},
          {"UF", 'T', 2},
          {"IE", 'T', 14},
          {"COD_MUN", 'N', 7},
          {"IM", 'T', 100},
          {"SUFRAMA", 'T', 9},
          {"IND_PERFIL", 'T', 1},
          {"IND_ATIV", 'N', 1}}},
        {"0150",
         {{"COD_PART", 'T', 60},
          {"NOME", 'T', 100},
          {"COD_PAIS", 'N', 5},
          {"CNPJ", 'T', 14},
          {"CPF", 'N', 11},
          {"IE", 'T', 14},
          {"COD_MUN", 'N', 7},
          {"SUFRAMA", 'T', 9},
          {"ENDER", 'T', 60},
          {"NUM", 'T', 10},
          {"COMPL", 'T', 60},
          {"BAIRRO", 'T', 60}}},
        {"0190", {{"UNID", 'T', 6}, {"DESCR", 'T', 100}}},
        {"0200",
         {{"COD_ITEM", 'T', 60},
          {"DESCR_ITEM", 'T', 120},
          {"COD_BARRA", 'T', 100},
          {"COD_ANT_ITEM", 'T', 60},
          {"UNID_INV", 'T', 6},
          {"TIPO_ITEM", 'N', 2},
          {"COD_NCM", 'T', 8},
          {"EX_IPI", 'T', 3},
          {"COD_GEN", 'N', 2},
          {"COD_LST", 'N', 4},
          {"ALIQ_ICMS", 'N', 6, 2},
          {"NUMERO_CEST", 'T', 7}}},
        {"0206", {{"CODCOMB", 'T', 60}, {"DESCRCOMB", 'T', 100}}},
        {"0210", {{"COD_ITEM_COMP", 'T', 60}, {"QTD_COMP", 'T', 20}, {"PERDA", 'T', 20}}},
        {"0220", {{"UNID_CONV", 'T', 6}, {"FAT_CONV", 'N', 16, 6}, {"COD_BARRA", 'T', 100}}},
        {"0221", {{"COD_ITEM_ATOMICO", 'T', 60}, {"QTD_CONTIDA", 'N', 16, 6}}},
        {"0450", {{"COD_INF", 'T', 6}, {"TXT", 'T', 150}}},
        {"0460", {{"COD_OBS", 'T', 6}, {"TXT", 'T', 150}}},
    };
    return l;
}

} // namespace

ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro(ks::TRecords& r, const std::string& registro) {
    auto it = Layouts().find(registro);
    if (it == Layouts().end())
        throw ks::Exception("Registro " + registro + " sem leiaute no bloco 0");
    return CriarRegistroLayout(r, registro, it->second);
}

ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0000(ks::TRecords& r) {
    return CriarRegistro(r, "0000");
}
ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0150(ks::TRecords& r) {
    return CriarRegistro(r, "0150");
}
ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0190(ks::TRecords& r) {
    return CriarRegistro(r, "0190");
}
ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0200(ks::TRecords& r) {
    return CriarRegistro(r, "0200");
}
ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0206(ks::TRecords& r) {
    return CriarRegistro(r, "0206");
}
ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0210(ks::TRecords& r) {
    return CriarRegistro(r, "0210");
}
ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0220(ks::TRecords& r) {
    return CriarRegistro(r, "0220");
}
ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0221(ks::TRecords& r) {
    return CriarRegistro(r, "0221");
}
ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0450(ks::TRecords& r) {
    return CriarRegistro(r, "0450");
}
ks::TRecord& TkDoxSpedFisBloco0Factory::CriarRegistro0460(ks::TRecords& r) {
    return CriarRegistro(r, "0460");
}

} // namespace kdox
