#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/msg/TnMsgTreeLista.h"

namespace kdox {

// The process numbers one block-1 register collects, in the order of their first report, each once.
class TnRegistro1 {
public:
    explicit TnRegistro1(std::string nome) : nome_(std::move(nome)) {}
    const std::string& RegistroName() const { return nome_; }
    // Appends the number unless it is already listed (exact comparison).
    void AddRegistro(const std::string& valor);
    size_t Count() const { return lista_.size(); }
    // Every number followed by ";" ("" when none).
    std::string ToString() const;

private:
    std::string nome_;
    std::vector<std::string> lista_;
};

// The judicial and administrative process references met while the blocks of the EFD Contribuições file are
// written, per block-1 register (1010 origin 1, 1011 origin 2, 1020 origin 3). State of one generator run.
class TnControleBloco1 {
public:
    TnControleBloco1();

    ks::TnMsgTreeListaPtr MsgTreeLista;
    ks::TnMsgTreeNode* ItemTreeNode = nullptr;
    int IndEscr = 0;

    // Adds a reference; origins other than 1, 2 and 3 are ignored.
    void AddProcReferenc(const std::string& numProc, int indProc);
    // The register of that name; raises Exception "Registro <name> não encontrado!" for any other name.
    TnRegistro1& GetLstRegistro1(std::string_view registro);

private:
    std::vector<TnRegistro1> registros_;
};

} // namespace kdox
