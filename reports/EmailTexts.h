/*
 * Names plain integer constants, so that code can ask for a text without writing its number. The
 * numbers rise down the list with gaps and none occurs twice. Each value is the key itself:
 * changing one makes its users ask for another record.
 */
#pragma once
// Records of the language table that the e-mail command and window use, by their keys.
namespace emailtext {

constexpr int couldNotOpenFile = 15;
constexpr int couldNotSaveFile = 16;
constexpr int EMAilPSSWD = 62;
constexpr int REPORT = 85;
constexpr int AttachReport = 92;
constexpr int SendEmail = 103;
constexpr int EmailTo = 104;
constexpr int Server = 105;
constexpr int AdressBook = 106;
constexpr int EmailDocs = 139;
constexpr int EmailMessage = 140;
constexpr int AbortEmail = 141;
constexpr int edtBodyMemo = 147;
constexpr int bydefault = 148;
constexpr int messagesubject = 149;
constexpr int FromEmail = 171;
constexpr int file_exists = 181;
constexpr int value = 183;
constexpr int operation_successful = 200;
constexpr int invalid_data = 208;
constexpr int print_error = 212;
constexpr int file_association = 213;
constexpr int ok = 216;
constexpr int cancel = 217;
constexpr int emailSettings = 229;
// The underscore is needed: delete is a C++ keyword and cannot be a name.
constexpr int delete_ = 231;
constexpr int encrypting = 257;
constexpr int exit_question = 258;
// A separate record from messagesubject (149), so the two are not interchangeable.
constexpr int subject = 259;
constexpr int history = 260;
constexpr int import_ = 263;
constexpr int enter_valid_email = 264;
constexpr int enter_valid_smtp = 265;
constexpr int file_name_invalid = 266;
constexpr int operation_not_successful = 267;
constexpr int no_network_connection = 268;
constexpr int operation_cancelled = 269;
constexpr int error = 270;
constexpr int confirm_delete = 271;
constexpr int file_name = 272;
// In C++ the bare word is another spelling of &&, hence the underscore.
constexpr int and_ = 273;
constexpr int datetime = 284;
constexpr int saveFileBeforeEmail = 330;

} // namespace emailtext
