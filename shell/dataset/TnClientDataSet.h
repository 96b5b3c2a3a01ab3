#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "shell/core/Currency.h"
#include "shell/core/DateTime.h"
#include "shell/core/Decimal.h"
#include "shell/core/Object.h"
#include "shell/core/Variant.h"
#include "shell/dataset/TField.h"
#include "shell/dataset/TnRowBuilder.h"
#include "shell/dataset/TnRowMap.h"

namespace ks {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// One entry of a dataset's list of part files: the file name inside the part folder and how many rows it holds.
struct TnParteArquivo {
    std::string fileName;
    int64_t recordCount = 0;
};

// An in-memory table with typed fields, a cursor, an optional active index, ranges, a master link and a filter, as
// the platform's client dataset. Built by code (FieldDefs + CreateDataSet), by the database layer from a query, or
// by LoadFromFile.
//
// Rows live in typed columns; the visible order is the active index (IndexFieldNames, ties in creation order) or the
// order rows were added in. The index is kept up to date on every Post, AppendRecord and Delete. Exact-match lookups
// (FindKey, a master link, a range whose two ends are equal) go through a hash table of the packed key values, built
// once a run of lookups without a change of order pays for it and dropped at the next such change; other ranges and
// FindNearest search the index. An index switched away from is kept and comes back as it was while no row changes.
//
// Ownership: the dataset owns its fields (TField references stay valid until the field definitions change and the
// dataset is re-created) and its row maps. A master link holds a plain pointer to the master: the master forgets
// its children when destroyed and a child unlinks itself when destroyed, either order is safe.
// Not thread-safe: one dataset (and its linked master/children) is used by one thread at a time.
class TnClientDataSet : public TObject {
public:
    TnClientDataSet();
    explicit TnClientDataSet(std::string name);
    ~TnClientDataSet() override;
    TnClientDataSet(const TnClientDataSet&) = delete;
    TnClientDataSet& operator=(const TnClientDataSet&) = delete;

    // ---- Identity ----
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // ---- Structure ----
    // Definitions used by the next CreateDataSet. Changing them while the dataset is open has no effect until the
    // dataset is closed and created again.
    TFieldDefs& FieldDefs() { return defs_; }
    const TFieldDefs& FieldDefsConst() const { return defs_; }
    // Builds the fields from the definitions; the dataset is then open and empty. Field objects whose name, type
    // and size are unchanged are kept (references and row maps stay valid), others are created anew.
    // Raises Exception when there is no definition or two share a name.
    void CreateDataSet();
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // The field at position i (0-based, declared order). Raises Exception when out of range.
    TField& Fields(int i);
    // Raises EnField naming the field when there is no such field (case-insensitive).
    TField& FieldByName(std::string_view name);
    // nullptr when there is no such field.
    TField* FindField(std::string_view name);

    // ---- State ----
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return state_; }
    // Opens a dataset that was closed after being created (its rows were dropped by Close). Raises when the
    // dataset has no fields.
    void Open();
    // Cancels a pending edit, drops every row and closes. Fields, definitions, index names and Tags are kept.
    void Close();
    void SetActive(bool active) { active ? Open() : Close(); }

    // ---- Rows ----
    // Removes every row; fields, index, range, filter and master link stay. Cancels a pending edit.
    void EmptyDataSet();
    // Adds one row, values in field order (missing trailing values are null; extra values raise). Values are
    // converted to the field types as SetValue does. The cursor moves to the new row. Fast path for loaders.
    void AppendRecord(std::vector<Variant> values);
    // Fills `row` with the next row's values and returns true, or returns false when there are no more rows. `row`
    // holds FieldCount() values; what the previous call left in it is unspecified, so every value is to be set.
    using TnRowSource = std::function<bool(std::vector<Variant>& row)>;
    // Replaces every row with those `next` gives, in order: the same rows, orders and cursor as EmptyDataSet
    // followed by AppendRecord for each (the cursor ends on the last row), with values converted as AppendRecord
    // does, but the rows go straight into the columns and the index is built once at the end. When `next` or a
    // conversion raises, the dataset keeps the rows it had. Raises Exception when the dataset is not open.
    void ReplaceRecords(const TnRowSource& next);
    // Fills `row` (every field null at each call) with the next row's values by type and returns true, or returns
    // false when there are no more rows.
    using TnTypedRowSource = std::function<bool(TnRowBuilder& row)>;
    // ReplaceRecords with rows built by type: the same rows, orders, cursor and conversions, without a Variant per
    // value where the value is already of its field's kind.
    void ReplaceRecordsTyped(const TnTypedRowSource& next);
    // AppendRecord for each row built by type, converted the same way; a row whose value raises is not added (the
    // rows before it stay).
    void AppendRecordsTyped(const TnTypedRowSource& next);
    // Visible rows: range, master link and filter apply.
    int RecordCount() const;
    // Every row held, whatever a range, master link or filter hides; 0 when not open.
    int TotalRecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // 1-based position of the current row among the visible rows; 0 when there is none.
    int RecNo() const;

    // ---- Navigation (a pending edit is posted first; navigating a closed dataset raises Exception) ----
    // First: the first visible row, Bof true. Last: the last visible row, Eof true (a "while not Eof" loop after
    // First reads every row). With no visible row both Eof and Bof are true and fields read null.
    void First();
    void Last();
    void Next();  // at the last visible row: Eof becomes true, the cursor stays
    void Prior(); // at the first visible row: Bof becomes true, the cursor stays
    bool Eof() const;
    bool Bof() const;
    // Moves by `distance` rows (negative goes back); returns how many rows it moved.
    int MoveBy(int distance);

    // ---- Editing ----
    // Append and Insert start a new empty row (Insert puts it before the current row when there is no index;
    // with an index both go to their key position on Post). Edit copies the current row into the edit buffer;
    // raises Exception when there is no current row.
    void Append();
    void Insert();
    void Edit();
    // Writes the edit buffer; the cursor ends on the posted row in the active index order. No-op in browse state.
    void Post();
    // Drops the edit buffer. No-op in browse state.
    void Cancel();
    // Removes the current row; the cursor goes to the next visible row (or the previous one at the end).
    // Raises Exception when there is no current row.
    void Delete();

    // ---- Indexes ----
    // "A;B;C", case-insensitive names; "" goes back to the order rows were added in. Raises EnField when a name
    // is not a field. Cancels a range. The cursor goes to the first row.
    void SetIndexFieldNames(const std::string& names);
    const std::string& IndexFieldNames() const { return indexNames_; }
    // Positions on the first visible row whose first key.size() index fields equal `key` (values converted to the
    // field types). Returns false and leaves the cursor where it was when there is none. Raises Exception when
    // there is no index or more values than index fields.
    // A braced list of values is looked up where it stands, without copying it into a vector first.
    bool FindKey(std::span<const Variant> key);
    bool FindKey(std::initializer_list<Variant> key) {
        return FindKey(std::span<const Variant>(key.begin(), key.size()));
    }
    // Positions on the first visible row whose index prefix is >= `key`; on Eof state when every row is smaller.
    void FindNearest(const std::vector<Variant>& key);
    // Restricts the visible rows to those whose index prefix lies between lo and hi, both inclusive. lo and hi
    // may be prefixes of the index fields (of different lengths); the cursor goes to the first row in range.
    void SetRange(const std::vector<Variant>& lo, const std::vector<Variant>& hi);
    void CancelRange();
    bool HasRange() const { return rangeSet_; }

    // ---- Master-detail ----
    // Shows only the rows whose first index fields equal the master's current values of `masterFields`
    // ("A;B", master field i against this dataset's index field i). Follows the master's cursor. `master` must
    // outlive the link or be destroyed first (it then unlinks its children). Raises when the index has fewer fields.
    void SetMasterLink(TnClientDataSet* master, const std::string& masterFields);
    void ClearMasterLink();
    TnClientDataSet* Master() const { return master_; }

    // ---- Filters ----
    // The filter text is parsed when Filtered is (or becomes) true; bad text raises Exception quoting it.
    void SetFilter(const std::string& text);
    const std::string& Filter() const { return filterText_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // ---- Copies and files ----
    // A new dataset with the same name, definitions, Tags, visibility and index; with the visible rows when
    // withData. The caller owns the copy.
    std::unique_ptr<TnClientDataSet> CloneDataSet(bool withData) const;
    // Writes the field definitions and every row (range, link and filter ignored) to `path`. Raises Exception
    // naming the file on failure.
    void SaveToFile(const std::filesystem::path& path) const;
    // Replaces definitions and rows with the file's; the dataset is open with the cursor on the first row.
    // Raises Exception naming the file when it is missing or not a dataset file, or when the active filter names a
    // field the file lacks (or a value its type cannot read); the dataset is then left as it was.
    void LoadFromFile(const std::filesystem::path& path);

    // ---- Part files ----
    const std::filesystem::path& PartFolder() const { return partFolder_; }
    void SetPartFolder(std::filesystem::path folder) { partFolder_ = std::move(folder); }
    // Listed parts in the order they were saved.
    const std::vector<TnParteArquivo>& Parts() const { return parts_; }
    // Saves every row into PartFolder/fileName, lists it with its row count and empties the dataset.
    // Raises Exception when no part folder was set.
    void SalvarParte(const std::string& fileName);
    // Replaces the rows with those of part i (0-based); the fields stay the same objects. Raises Exception when i
    // is out of range or the file does not match the fields.
    void CarregarParte(int i);
    // Writes the rows back into the file of part i (0-based), which keeps its place in the list and takes the new row
    // count; the rows stay. Raises Exception when i is out of range.
    void RegravarParte(int i);
    // Forgets the list; removes the files too when deleteFiles.
    void LimparPartes(bool deleteFiles);

    // ---- Row maps ----
    // The dataset's own map of class M, bound to its fields on first use and rebound when fields are re-created.
    // Owned by the dataset.
    template <class M> M& RowMap() {
        auto it = rowMaps_.find(std::type_index(typeid(M)));
        if (it == rowMaps_.end()) {
            auto m = std::make_unique<M>();
            TnFieldMapper::MapearFields(*this, *m);
            it = rowMaps_.emplace(std::type_index(typeid(M)), std::move(m)).first;
        }
        return static_cast<M&>(*it->second);
    }

private:
    friend class TField;
    struct Impl;

    // Field access for TField (current row, or the edit buffer in Edit/Insert state).
    Variant GetFieldValue(int i) const;
    bool FieldIsNull(int i) const;
    void SetFieldValue(int i, const Variant& v);
    void FieldDefChanged(const TField& f);

    // Brings the window up to date with the master's cursor and the last changes; every read goes through it.
    void Refresh() const;
    std::string Err(const std::string& text) const; // the message, prefixed with the component name
    void CheckActive() const;
    void CheckBrowseMode();
    // Puts the row just added to the store in the orders and moves the cursor to it, as AppendRecord does.
    void PlaceAppended(uint32_t row);
    std::vector<TFieldDef> CurrentDefs() const;
    void InstallFields(const std::vector<TFieldDef>& defs);
    std::vector<int> ResolveIndex(const std::string& names) const;
    void RebindRowMaps();
    void CompileFilter();
    void NotifyChildren();
    void DetachFromMaster();

    std::string name_;
    TFieldDefs defs_;
    std::vector<std::unique_ptr<TField>> fields_;
    TDataSetState state_ = TDataSetState::dsInactive;
    std::string indexNames_;
    bool rangeSet_ = false;
    TnClientDataSet* master_ = nullptr;
    std::string filterText_;
    bool filtered_ = false;
    std::filesystem::path partFolder_;
    std::vector<TnParteArquivo> parts_;
    std::map<std::type_index, std::unique_ptr<TnRowMap>> rowMaps_;
    // Rows, orders, cursor, window and link state; kept behind a pointer so reads through const methods may
    // refresh what a master's move left stale.
    std::unique_ptr<Impl> impl_;
};

} // namespace ks
