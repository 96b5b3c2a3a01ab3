#include "escritura/efdicmsipi/TnGerenciadorC170Excluidos.h"

#include <system_error>

namespace kdox {

namespace {
constexpr const char* kNomeArquivo = "NOMEARQUIVO";
}

void CopiarCamposPorNome(ks::TnClientDataSet& origem, ks::TnClientDataSet& destino) {
    for (int i = 0; i < destino.FieldCount(); ++i) {
        auto& f = destino.Fields(i);
        if (const auto* campo = origem.FindField(f.FieldName()))
            f.SetValue(campo->Value());
    }
}

TnGerenciadorC170Excluidos::TnGerenciadorC170Excluidos(ks::TnClientDataSet& cdsC170,
                                                       const std::filesystem::path& pastaTemporaria)
    : FCdsC170(cdsC170), pasta_(pastaTemporaria / "c170_excluidos") {
    auto& defs = FCdsC170Excluidos.FieldDefs();
    for (const auto& d : FCdsC170.FieldDefsConst().Items())
        defs.Add(d.Name, d.DataType, d.Size, d.Precision, d.Scale, d.Tag);
    defs.Add(kNomeArquivo, ks::TFieldType::ftString, 1000);
    FCdsC170Excluidos.CreateDataSet();
    FCdsC170Iteracao.FieldDefs() = FCdsC170Excluidos.FieldDefsConst();
    FCdsC170Iteracao.CreateDataSet();
    std::filesystem::remove_all(pasta_);
    std::filesystem::create_directories(pasta_);
}

TnGerenciadorC170Excluidos::~TnGerenciadorC170Excluidos() {
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
}

void TnGerenciadorC170Excluidos::AdicionarRegistroC170() {
    auto& e = FCdsC170Excluidos;
    e.Append();
    CopiarCamposPorNome(FCdsC170, e);
    e.Post();
    if (e.RecordCount() == kLimiteMemoria)
        SalvarArquivo();
}

void TnGerenciadorC170Excluidos::SalvarArquivo() {
    const auto caminho = pasta_ / (std::to_string(arquivos_.size()) + ".cds");
    FCdsC170Excluidos.SaveToFile(caminho);
    arquivos_.push_back(caminho);
    FLstArquivosSetarNome.push_back(caminho);
    FCdsC170Excluidos.EmptyDataSet();
}

void TnGerenciadorC170Excluidos::Fechar(const std::string& _ANomeArq) {
    SalvarArquivo();
    auto& e = FCdsC170Excluidos;
    for (const auto& caminho : FLstArquivosSetarNome) {
        e.LoadFromFile(caminho);
        auto& nome = e.FieldByName(kNomeArquivo);
        for (e.First(); !e.Eof(); e.Next())
            if (nome.IsNull()) {
                e.Edit();
                nome.SetAsString(_ANomeArq);
                e.Post();
            }
        e.SaveToFile(caminho);
    }
    FLstArquivosSetarNome.clear();
    e.EmptyDataSet();
}

bool TnGerenciadorC170Excluidos::LigarModoIteracao() {
    FIx = -1;
    return Next();
}

bool TnGerenciadorC170Excluidos::Next() {
    ++FIx;
    if (FIx >= static_cast<int>(arquivos_.size())) {
        FIx = -1;
        return false;
    }
    FCdsC170Iteracao.LoadFromFile(arquivos_[static_cast<size_t>(FIx)]);
    return true;
}

} // namespace kdox
