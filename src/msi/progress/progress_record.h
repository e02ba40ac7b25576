#pragma once

// Parsers of the structured texts of installer messages: progress records
// ("1: 2 2: 150") and common-data records, in their numbered form or their
// comma form ("1: 0, 2: 1033, 3: 1252").

namespace qmsi {

// The fields of a record, all 0 until parsed.
struct RecordFields {
  int type = 0;
  int field2 = 0;
  int field3 = 0;
  int field4 = 0;

  friend bool operator==(const RecordFields&, const RecordFields&) = default;
};

// A progress record. Field 1 must be one digit; the record is complete after
// field 2 for types 2 and 3, after field 3 for type 1, after field 4
// otherwise (the rest of the text is not read); the end of the text also
// completes it. False for an unknown field number or a malformed field.
bool ParseProgressRecord(const wchar_t* text, RecordFields& record);

// The run of characters from `cursor` up to the next blank or the end, read
// as a signed decimal like wcstol (leading white space and a sign accepted,
// stops at the first other character, 0 without digits, clamped to the
// range of a 32-bit int). Leaves `cursor` at the blank or the end.
int ReadRecordNumber(const wchar_t*& cursor);

// The numbered form of common data: type (field 1's character minus '0'),
// field 2 and field 3. A caption record (type 1) is refused.
bool ParseCommonDataRecord(const wchar_t* text, RecordFields& record);

// The comma form: the items' values after ": " fill type, field 2 and
// field 3 in order (low 32 bits of a strict unsigned decimal). An empty item,
// an item without a value after ": ", or a value that is no number refuses
// the record; items after the third are not read.
bool ParseCommonDataList(const wchar_t* text, RecordFields& record);

}  // namespace qmsi
