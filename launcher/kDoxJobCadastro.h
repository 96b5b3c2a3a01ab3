#pragma once

namespace ks {
class Session;
class TnDepoisConverter;
} // namespace ks

namespace kdox {

// The launcher's post-conversion hook: after every conversion of the database structure it inserts or updates the
// default scheduled-job registrations. Used only through its class methods; never instantiated.
class TkDoxJobCadastro {
public:
    TkDoxJobCadastro() = delete;

    // The hook: runs TnInserirOuAtualizarJobCadastroPadrao::Executar with the same sender.
    static void DepoisConverter(ks::Session& sender);
    // Installs DepoisConverter in the list of post-conversion hooks (done once at start-up; it stays for the life of
    // the list).
    static void Instalar(ks::TnDepoisConverter& depois);
};

} // namespace kdox
