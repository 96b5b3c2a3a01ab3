#include "nfebase/kDoxImportarLctoFisXMLComplementar.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "shell/core/Decimal.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace kdox {

namespace {

// Position of `agulha` in `texto` ignoring case, from `de`; npos when absent.
size_t Achar(const std::string& texto, const std::string& agulha, size_t de = 0) {
    return ks::UpperCase(texto).find(ks::UpperCase(agulha), de);
}

// Columns that tie a row to its company, establishment and entry: another system's file never moves a row.
bool ColunaProtegida(const std::string& coluna) {
    static const char* const Protegidas[] = {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVELCTOFISENT",   "CHAVELCTOFISSAI",
                                             "CHAVELCTOFIS",  "SEQ",         "CHAVEDUPLICATAENT", "CHAVEDUPLICATASAI"};
    for (const char* p : Protegidas)
        if (coluna == p)
            return true;
    return false;
}

// A field's text as the kind of its attribute reads it: numbers with a decimal point or comma, dates as
// "yyyy-mm-dd" or "dd/mm/yyyy".
ks::Variant ValorDoCampo(const std::string& texto, ks::TTipoCampoImport tipo) {
    const std::string t = ks::Trim(texto);
    if (t.empty())
        return {};
    switch (tipo) {
    case ks::TTipoCampoImport::Inteiro:
    case ks::TTipoCampoImport::Valor:
    case ks::TTipoCampoImport::Quantidade:
        return ks::Decimal::FromString(t);
    case ks::TTipoCampoImport::Data:
        if (t.size() >= 10 && t[4] == '-' && t[7] == '-')
            return ks::TDateTime::EncodeDate(std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)),
                                             std::stoi(t.substr(8, 2)));
        return t;
    case ks::TTipoCampoImport::Texto:
        break;
    }
    return texto;
}

} // namespace

void TkDoxImportarLctoFisXMLComplementar::AdicionarDataSet(const std::string& nome, TLinhaAtual linha) {
    dataSets_.emplace(ks::UpperCase(nome), std::move(linha));
}

std::string TkDoxImportarLctoFisXMLComplementar::NomeArquivoComplementar(const std::string& caminho) {
    if (Achar(caminho, ".Complementar") != std::string::npos)
        return caminho;
    const std::filesystem::path p(caminho);
    const std::string ext = p.extension().string();
    std::string nome = p.filename().string();
    if (!ext.empty())
        for (size_t i = Achar(nome, ext); i != std::string::npos; i = Achar(nome, ext, i))
            nome.erase(i, ext.size());
    return (p.parent_path() / (nome + ".Complementar" + ext)).string();
}

void TkDoxImportarLctoFisXMLComplementar::LerArquivoXML(const std::string& caminho) {
    const std::string nome = NomeArquivoComplementar(caminho);
    std::ifstream f(nome, std::ios::binary);
    std::string texto;
    if (f) {
        std::ostringstream ss;
        ss << f.rdbuf();
        texto = ks::DecodeInput(ss.str());
    }
    LerXML(texto, nome);
}

void TkDoxImportarLctoFisXMLComplementar::LerXML(const std::string& texto, const std::string& descricao) {
    infNFeCompl_ = {};
    doc_.reset();
    if (texto.empty())
        return;
    doc_ = ks::TnXMLDocument::CarregarTexto(texto);
    const ks::TnXMLNode raiz = doc_->Raiz();
    if (!raiz)
        return;
    infNFeCompl_ = ks::SameText(raiz.Nome(), "nfeComplementar") ? raiz.Filho("infNFeCompl") : ks::TnXMLNode();
    if (!infNFeCompl_)
        throw ks::Exception("O leyout do arquivo complementar \r\n" + descricao + " está incorreto!");
}

bool TkDoxImportarLctoFisXMLComplementar::GetEhXMLValido() const {
    return infNFeCompl_.Existe() && infNFeCompl_.Atributo("Id") == idChaveNFe_;
}

std::string TkDoxImportarLctoFisXMLComplementar::NomeDataSetTabela(const std::string& tabela) const {
    std::string nome = "cds" + tabela;
    const std::string troca = tipoMovimento_ == 1 ? "LctoFisEnt" : "LctoFisSai";
    for (size_t i = Achar(nome, "LctoFis"); i != std::string::npos; i = Achar(nome, "LctoFis", i + troca.size()))
        nome.replace(i, 7, troca);
    return ks::UpperCase(nome);
}

void TkDoxImportarLctoFisXMLComplementar::ProcessarTabela(const ks::TnXMLNode& tabela) {
    if (!tabela || ks::Trim(tabela.Atributo("ignorar")) == "1" ||
        ks::SameText(ks::Trim(tabela.Atributo("ignorar")), "true"))
        return;
    const std::string nomeTabela = tabela.Atributo("nome");
    try {
        auto it = dataSets_.find(NomeDataSetTabela(nomeTabela));
        if (it == dataSets_.end())
            return;
        ks::TRegistroImport* linha = it->second();
        if (!linha)
            return;
        const ks::TDescricaoImport& d = linha->Descricao();
        const ks::TLado lado = tipoMovimento_ == 1 ? ks::TLado::Ent : ks::TLado::Sai;
        std::string nomeTipo, valorTipo;
        auto escrever = [&](const std::string& coluna, const std::string& texto) {
            for (const auto& c : d.campos)
                if (c.NoLado(lado) && ks::SameText(c.ColunaDoLado(lado), coluna)) {
                    if (ColunaProtegida(ks::UpperCase(c.ColunaDoLado(lado)))) {
                        avisos_.push_back(nomeTabela + "." + ks::UpperCase(coluna));
                        return;
                    }
                    c.escrever(*linha, ValorDoCampo(texto, c.tipo));
                    return;
                }
        };
        for (const ks::TnXMLNode& campo : tabela.Filhos("campo")) {
            const std::string nome = ks::UpperCase(ks::Trim(campo.Atributo("nome")));
            const std::string valor = campo.Texto();
            escrever(nome, valor);
            if (nome == "TIPODEBITO" || nome == "TIPOCREDITO") {
                nomeTipo = nome;
                valorTipo = valor;
            }
        }
        if (!nomeTipo.empty())
            escrever(nomeTipo + "PIS", valorTipo);
    } catch (const std::exception& e) {
        throw ks::Exception("Problema ao transcrever os valores para tabela: " + nomeTabela +
                            ". Menssagem original: " + e.what());
    }
}

void TkDoxImportarLctoFisXMLComplementar::ProcessarTabelasNota() {
    if (!GetEhXMLValido())
        return;
    for (const ks::TnXMLNode& t : infNFeCompl_.Filho("tabelas").Filhos("tabela"))
        ProcessarTabela(t);
}

void TkDoxImportarLctoFisXMLComplementar::ProcessarTabelasNotaItem(int64_t seq) {
    if (!GetEhXMLValido())
        return;
    for (const ks::TnXMLNode& item : infNFeCompl_.Filho("itens").Filhos("item")) {
        if (ks::StrToIntDef(ks::Trim(item.Atributo("nItem")), -1) != seq)
            continue;
        for (const ks::TnXMLNode& t : item.Filhos("tabela"))
            ProcessarTabela(t);
        return;
    }
}

std::vector<std::string> TkDoxImportarLctoFisXMLComplementar::Avisos() {
    return std::exchange(avisos_, {});
}

} // namespace kdox
