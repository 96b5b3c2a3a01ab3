#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"
#include "spedbase/kDoxImpSpedFIS.h"

namespace ks {
class TnSQLConnection;
class TOutraOperacaoICMS;
class TRecords;
} // namespace ks

namespace kdox {

class TImpSpedFisE112;
class TImpSpedFisE113;

// The operation that adjustment code `codigo` (with its state's two letters) of kind `tipoAjuste` (2 E111, 15 1921,
// 3 E220) maps to for state `uf` in OPERACAOFISAJUSTE, valid on `data`; 0 when none.
int64_t OperacaoAjusteApuracao(ks::TnSQLConnection& conn, int tipoAjuste, const std::string& uf,
                               const std::string& codigo, ks::TDateTime data);

// The number of the next row of operation `operacao` in `tabela` (its column `coluna`), whose rows of the same key
// meet `condicao` (bound by `chave`): the file's next one when this file already numbered the operation (`dic`, kept
// by the importer); otherwise, after removing the stored rows of the key from `excluir` (in order) when `deletar`, the
// greatest stored + 1. Records the number in `dic`. Tables and columns come from the importers' fixed names.
int64_t SequenciaAjuste(ks::TnSQLConnection& conn, std::map<int64_t, int64_t>& dic, int64_t operacao, bool deletar,
                        const std::vector<std::string>& excluir, const std::string& tabela, const std::string& coluna,
                        const std::string& condicao, const std::vector<ks::Variant>& chave);

// Register E111 (an adjustment of the ICMS apuração; 1921 with adjustment type 15) of the company's state: each line
// whose code maps to an operation becomes one row of the state's other-operations table, dated the file's final
// date and numbered on per operation within the file, with E112 completing it and each E113 adding a document row.
// A code without operation is an inconsistency and an adjustment already stored a warning; neither makes a row.
// Under "Excluir e Importar Novamente" the stored rows of an operation and date are replaced by the file's. The
// states differ in where the operation comes from (see the subclasses). Owns its children. Not thread-safe.
class TImpSpedFisE111 : public TImpSpedFis {
public:
    ~TImpSpedFisE111() override;
    const std::string& Estado() const { return uf_; }
    int TipoAjuste() const { return FTipoAjuste; }
    // "E111" for type 2, "1921" for type 15, "" otherwise.
    std::string NomeRegistro() const;
    // The adjustment row of the last E111 line; nullptr when that line made none.
    ks::TOutraOperacaoICMS* Atual() const { return atual_; }

    // The operation of the state's adjustment code through OPERACAOFISAJUSTE (type, state, code without its two
    // letters, valid at the start of the import period); 0 when none.
    int64_t OperacaoDoAjuste(const std::string& codigo);
    // The operation that the MG and RJ codes map to by prefix; 0 when none (and for other states).
    static int64_t OperacaoPorPrefixo(const std::string& codigo);

protected:
    TImpSpedFisE111(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, int tipoAjuste, std::string uf);

private:
    void ProcessarE111(const ks::TRecord& r);
    void Linha(const ks::TRecord& r);
    void Inconsistencia(const std::string& codigo) const;

    int FTipoAjuste;
    std::string uf_;
    std::map<int64_t, int64_t> FDicDeletar; // operation -> last SEQ given in this file
    ks::TOutraOperacaoICMS* atual_ = nullptr;
    std::unique_ptr<TImpSpedFisE112> FImpSpedFisE112;
    std::unique_ptr<TImpSpedFisE113> FImpSpedFisE113;
};

// Santa Catarina: operation from the adjustment table; the whole description kept; also register 1921.
class TImpSpedFisE111SC : public TImpSpedFisE111 {
public:
    TImpSpedFisE111SC(ks::TImporterFile& a, TConfigImpSpedFis& c, int tipoAjuste)
        : TImpSpedFisE111(a, c, tipoAjuste, "SC") {}
};
// Rio Grande do Sul: operation from the adjustment table; also register 1921.
class TImpSpedFisE111RS : public TImpSpedFisE111 {
public:
    TImpSpedFisE111RS(ks::TImporterFile& a, TConfigImpSpedFis& c, int tipoAjuste)
        : TImpSpedFisE111(a, c, tipoAjuste, "RS") {}
};
// Minas Gerais: operation by the code's prefix; the adjustment table's operation kept beside it.
class TImpSpedFisE111MG : public TImpSpedFisE111 {
public:
    TImpSpedFisE111MG(ks::TImporterFile& a, TConfigImpSpedFis& c, int tipoAjuste)
        : TImpSpedFisE111(a, c, tipoAjuste, "MG") {}
};
// Rio de Janeiro: as Minas Gerais, with its own prefixes.
class TImpSpedFisE111RJ : public TImpSpedFisE111 {
public:
    TImpSpedFisE111RJ(ks::TImporterFile& a, TConfigImpSpedFis& c, int tipoAjuste)
        : TImpSpedFisE111(a, c, tipoAjuste, "RJ") {}
};

// Register E112 (1922): the documents and process of the current adjustment row, as text; nothing without a row.
class TImpSpedFisE112 : public TImpSpedFis {
public:
    TImpSpedFisE112(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros,
                    TImpSpedFisE111& e111);

private:
    void ProcessarE112(const ks::TRecord& r);
    TImpSpedFisE111& e111_;
};

// Register E113 (1923): one document row under the current adjustment row, numbered from 1; nothing without a row.
class TImpSpedFisE113 : public TImpSpedFis {
public:
    TImpSpedFisE113(ks::TImporterFile& arquivo, TConfigImpSpedFis& config, ks::TRecords& registros,
                    TImpSpedFisE111& e111);
    void Reiniciar() { linhas_ = 0; }

private:
    void ProcessarE113(const ks::TRecord& r);
    TImpSpedFisE111& e111_;
    int64_t linhas_ = 0;
};

} // namespace kdox
