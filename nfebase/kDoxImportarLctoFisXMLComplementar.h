#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/fiscal/TRegistroImport.h"
#include "shell/xml/TnXMLDocument.h"

namespace kdox {

// Reads the complementary XML another system of the client writes beside an NF-e, carrying values the NF-e has no
// place for, table by table and column by column, for the note and for single items, and writes them into the rows
// the import has just staged for that note, so that they win over the imported ones. The document:
//
//   <nfeComplementar>
//     <infNFeCompl Id="NFe3524...">            (equals the NF-e's infNFe Id)
//       <tabelas><tabela nome="LctoFis" ignorar="0"><campo nome="CODIGOCFOP">1102</campo>...</tabela></tabelas>
//       <itens><item nItem="1"><tabela nome="LctoFisProduto">...</tabela></item></itens>
//     </infNFeCompl>
//   </nfeComplementar>
//
// A table names its staged rows as "cds" + name, "LctoFis" standing for "LctoFisEnt" or "LctoFisSai" by movement;
// the row written is the one the import registered under that name (AdicionarDataSet), as it stands when the
// writing runs: right after the item's or the note's rows were staged. A field names a column of that row. The
// key and owner columns (company, establishment, entry and duplicate keys, sequence) are never overwritten: such a
// field is skipped and reported in Avisos. Owned by the import base; not thread-safe.
class TkDoxImportarLctoFisXMLComplementar {
public:
    // The row just staged under a name; nullptr when there is none (a dataset closed or empty).
    using TLinhaAtual = std::function<ks::TRegistroImport*()>;

    // Registers the rows of a staged dataset under the upper-case name; the first registration of a name wins.
    void AdicionarDataSet(const std::string& nome, TLinhaAtual linha);

    void SetCodigoEmpresa(int32_t v) { codigoEmpresa_ = v; }
    void SetCodigoEstab(int32_t v) { codigoEstab_ = v; }
    void SetChaveLctoFis(double v) { chaveLctoFis_ = v; }
    void SetCodigoPessoa(double v) { codigoPessoa_ = v; }
    void SetTipoMovimento(int v) { tipoMovimento_ = v; }
    void SetIdChaveNFe(std::string v) { idChaveNFe_ = std::move(v); }
    int GetTipoMovimento() const { return tipoMovimento_; }

    // The complementary file of an NF-e file: "nota.xml" -> "nota.Complementar.xml" in the same folder; a path that
    // already holds ".Complementar" is its own.
    static std::string NomeArquivoComplementar(const std::string& caminho);
    // Reads the complementary file of the NF-e file at `caminho`; no file means no complementary document.
    void LerArquivoXML(const std::string& caminho);
    // Reads a complementary document given as text (UTF-8); an empty text leaves none. Raises
    // "O leyout do arquivo complementar \r\n<descricao> está incorreto!" for a document of another layout, and
    // EXmlMalFormado for a text that is not XML.
    void LerXML(const std::string& texto, const std::string& descricao);
    // A document is loaded and its Id equals the NF-e's.
    bool GetEhXMLValido() const;

    // Writes the note tables into their rows; nothing without a valid document.
    void ProcessarTabelasNota();
    // Writes the tables of the first item with that number; nothing without a valid document.
    void ProcessarTabelasNotaItem(int64_t seq);
    // "Tabela.CAMPO" of every key or owner field skipped since the last call, in order met.
    std::vector<std::string> Avisos();

    // The name under which a table's rows are registered ("LctoFisCompl" of an outgoing note: "CDSLCTOFISSAICOMPL").
    std::string NomeDataSetTabela(const std::string& tabela) const;

private:
    void ProcessarTabela(const ks::TnXMLNode& tabela);

    std::map<std::string, TLinhaAtual> dataSets_;
    std::optional<ks::TnXMLDocument> doc_;
    ks::TnXMLNode infNFeCompl_;
    int32_t codigoEmpresa_ = 0, codigoEstab_ = 0;
    double chaveLctoFis_ = 0, codigoPessoa_ = 0;
    int tipoMovimento_ = 1;
    std::string idChaveNFe_;
    std::vector<std::string> avisos_;
};

} // namespace kdox
