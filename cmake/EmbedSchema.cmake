# Generates a C++ source holding every db/schema/*.sql migration, in file-name order, so the executable and the
# tests carry their schema with them. Run with -DSCHEMA_DIR=... -DOUT=...
file(GLOB files ${SCHEMA_DIR}/*.sql)
list(SORT files)
set(body "")
foreach(f ${files})
  get_filename_component(name ${f} NAME_WE)
  file(READ ${f} sql)
  set(body "${body}        {\"${name}\", R\"kdoxsql(${sql})kdoxsql\"},\n")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from db/schema at build time; do not edit.\n#include \"shell/db/Migracoes.h\"\n\nnamespace ks {\n\nconst std::vector<Migracao>& MigracoesDoEsquema() {\n    static const std::vector<Migracao> lista = {\n${body}    };\n    return lista;\n}\n\n} // namespace ks\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
