#include "shell/net/TArquivoZip.h"

#include <zip.h>

#include <fstream>
#include <memory>

#include "shell/core/Errors.h"

namespace ks {

namespace {

struct FecharZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// Whether an entry name stays inside the destination folder.
bool NomeSeguro(const std::string& nome) {
    const std::filesystem::path p(nome);
    if (nome.empty() || p.is_absolute() || nome.front() == '/' || nome.front() == '\\')
        return false;
    for (const auto& parte : p)
        if (parte == "..")
            return false;
    return nome.find(":\\") == std::string::npos;
}

} // namespace

std::vector<std::filesystem::path> ExtrairZip(const std::filesystem::path& arquivo,
                                              const std::filesystem::path& pasta) {
    int erro = 0;
    std::unique_ptr<zip_t, FecharZip> z(zip_open(arquivo.c_str(), ZIP_RDONLY, &erro));
    if (!z)
        throw Exception("Arquivo ZIP inválido: " + arquivo.string());
    std::vector<std::filesystem::path> escritos;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nome0 = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
        if (!nome0)
            throw Exception("Arquivo ZIP inválido: " + arquivo.string());
        const std::string nome = nome0;
        if (!nome.empty() && (nome.back() == '/' || nome.back() == '\\'))
            continue;
        if (!NomeSeguro(nome))
            throw Exception("Nome de arquivo inválido no ZIP: " + nome);
        zip_file_t* f = zip_fopen_index(z.get(), static_cast<zip_uint64_t>(i), 0);
        if (!f)
            throw Exception("Falha ao ler " + nome + " do ZIP");
        std::string dados;
        char buf[65536];
        zip_int64_t lidos;
        while ((lidos = zip_fread(f, buf, sizeof buf)) > 0)
            dados.append(buf, static_cast<size_t>(lidos));
        zip_fclose(f);
        if (lidos < 0)
            throw Exception("Falha ao ler " + nome + " do ZIP");
        std::filesystem::create_directories(pasta);
        const auto destino = pasta / std::filesystem::path(nome).filename();
        std::ofstream out(destino, std::ios::binary | std::ios::trunc);
        out.write(dados.data(), static_cast<std::streamsize>(dados.size()));
        if (!out)
            throw Exception("Falha ao gravar " + destino.string());
        escritos.push_back(destino);
    }
    return escritos;
}

void CriarZip(const std::filesystem::path& arquivo, const std::vector<std::pair<std::string, std::string>>& entradas) {
    int erro = 0;
    zip_t* z = zip_open(arquivo.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        throw Exception("Falha ao criar " + arquivo.string());
    for (const auto& [nome, dados] : entradas) {
        zip_source_t* s = zip_source_buffer(z, dados.data(), dados.size(), 0);
        if (!s || zip_file_add(z, nome.c_str(), s, ZIP_FL_OVERWRITE) < 0) {
            if (s)
                zip_source_free(s);
            zip_discard(z);
            throw Exception("Falha ao criar " + arquivo.string());
        }
    }
    if (zip_close(z) < 0) {
        zip_discard(z);
        throw Exception("Falha ao criar " + arquivo.string());
    }
}

} // namespace ks
