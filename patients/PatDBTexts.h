/*
 * Names the numbers under which the language table keeps its texts. Names can change freely, but
 * another number would fetch another text.
 */
#pragma once
// Records of the language table the patient database windows show.
namespace patdb {

// An unscoped enum, so a record converts to int without a cast. The gaps are numbers not named
// here, and new entries need their explicit value.
enum Record : int {
    couldNotSaveFile = 16,
    DeleteAllPatients = 84,
    SearCriteriaBD = 93,
    FileMenu = 94,
    RemovedFileBD = 95,
    ALlFieldsBD = 96,
    btnAddPathint = 117,
    ReportSexMale = 125,
    ReportSexFemale = 126,
    Savethefilefromdb = 129,
    NotGiven = 137,
    NetWorkBD = 170,
    value = 183,
    windows_explorer = 191,
    file_not_ound = 202,
    invalid_data = 208,
    cancel = 217,
    items_in_list = 234,
    previous = 235,
    next = 236,
    serach_assistant = 237,
    clear_current_search = 238,
    remove_item = 239,
    open_item = 240,
    find_files = 241,
    browse = 248,
    quit = 249,
    folder = 250,
    empty_folder = 251,
    files_found = 252,
    list_windows = 253,
    remove_question = 254,
    confirm_remove = 255,
    nothing_found = 256,
    cancel_search = 274,
};

} // namespace patdb
