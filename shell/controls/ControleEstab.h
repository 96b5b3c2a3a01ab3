#pragma once
#include <map>
#include <string>

#include "shell/core/Text.h"

namespace ks {

class TnSQLConnection;

// The options of one establishment, kept by name as text in OPCAOESTAB ("DISTINGUIRITENSMTZFL" = "1"...).
// Positioned with SetCodigoEmpresa / SetCodigoEstab before the questions; the options read are kept until the
// position changes. Owned by whoever asks (one per run); holds a reference to the connection, which must outlive it.
// Not thread-safe.
class ControleEstab {
public:
    explicit ControleEstab(TnSQLConnection& conn) : conn_(conn) {}

    void SetCodigoEmpresa(int codigo);
    void SetCodigoEstab(int codigo);

    // The text of the option `nome` (name compared ignoring case) of the positioned establishment; "" when the
    // establishment has no such option or its value is null. Raises EDatabaseError when the table cannot be read.
    std::string GetValorOpcaoTexto(const std::string& nome);

private:
    TnSQLConnection& conn_;
    int empresa_ = 0;
    int estab_ = 0;
    std::map<std::string, std::string, CaseInsensitiveLess> lidas_;
};

} // namespace ks
