/*
 * Turns a batch's records into framed, signed bytes and reads them back, leaving the disk to its
 * callers. An Encoder builds each body in place behind a zeroed frame, and Sign() later walks the
 * frames, fills in the signatures and moves a Chain on. Verify() moves a Chain the same way on
 * reading, so both sides must take the records in the order they lie in the journal. The decoders
 * judge only a body's layout; IsSound() judges the names and values afterwards.
 */
#include "panels/JournalFormat.h"

#include <stdio.h>
#include <string.h>
#include <sys/random.h>

#include <algorithm>

#include <openssl/crypto.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <Catalog.h>
#include <StorageDefs.h>
#include <String.h>

#include "core/ID3Tags.h"

#undef B_TRANSLATION_CONTEXT
#define B_TRANSLATION_CONTEXT "JournalFormat"

// All numbers are little-endian; a signature is the first bytes of the HMAC-SHA-256 of
// the signature before and the body.
static const char kMagic[8] = {'Q', 'V', 'J', 'O', 'U', 'R', 'N', 'L'};
// With the 8 bytes of magic and the 4 of the version this makes the 28 of
// JournalFormat::kHeaderSize, so these sizes must change together.
static const size_t kNonceSize = 16;

namespace {

// A thread's HMAC context, keyed once: keying it again looks the digest up each time,
// which costs more than a record's signing.
struct KeyedMac
{
	// Runs as the thread ends; freeing a NULL context does nothing.
	~KeyedMac() { EVP_MAC_CTX_free(context); }

	EVP_MAC_CTX* context = NULL;
	// The key context was set up with; empty while context is NULL.
	std::string key;
};

} // namespace

// The thread's context, initialised for a new signature with key; NULL where that fails.
static EVP_MAC_CTX*
keyed_context(const std::string& key)
{
	// Fetched once: the look-up costs more than a record's signing.
	static EVP_MAC* sMac = EVP_MAC_fetch(NULL, "HMAC", NULL);
	thread_local KeyedMac sKeyed;
	// The same key as last time: an init with a NULL key keeps the key and the digest and only
	// begins a new message.
	if (sKeyed.context != NULL && sKeyed.key == key)
		return EVP_MAC_init(sKeyed.context, NULL, 0, NULL) == 1 ? sKeyed.context : NULL;
	// Another key, or none yet. The remembered key is cleared before anything can fail, so that it
	// is never paired with a context it did not set up.
	EVP_MAC_CTX_free(sKeyed.context);
	sKeyed.key.clear();
	sKeyed.context = sMac != NULL ? EVP_MAC_CTX_new(sMac) : NULL;
	// OpenSSL's parameter takes a pointer to writable characters, hence an array; the size 0 below
	// has it measure the string itself.
	char digestName[] = "SHA256";
	OSSL_PARAM parameters[] = {
	    OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
	    OSSL_PARAM_construct_end()};
	if (sKeyed.context == NULL || EVP_MAC_init(sKeyed.context, (const unsigned char*)key.data(),
	                                           key.size(), parameters) != 1) {
		EVP_MAC_CTX_free(sKeyed.context);
		sKeyed.context = NULL;
		return NULL;
	}
	// Remembered only now that the init has succeeded; the next call with this key takes the short
	// way above.
	sKeyed.key = key;
	return sKeyed.context;
}

static std::string
sign(const std::string& key, const std::string& last, const char* body, size_t size)
{
	unsigned char digest[EVP_MAX_MD_SIZE];
	size_t length = 0;
	EVP_MAC_CTX* context = keyed_context(key);
	bool good = context != NULL &&
	            EVP_MAC_update(context, (const unsigned char*)last.data(), last.size()) == 1 &&
	            EVP_MAC_update(context, (const unsigned char*)body, size) == 1 &&
	            EVP_MAC_final(context, digest, &length, sizeof(digest)) == 1;
	// A failed signing gives a signature no journal holds.
	if (!good || length < JournalFormat::kSignatureSize)
		return std::string();
	// SHA-256 gives 32 bytes, of which the first 16 are kept.
	return std::string((const char*)digest, JournalFormat::kSignatureSize);
}

// The first record's "signature before": the header's own.
static std::string
header_signature(const std::string& key, const char* header)
{
	return sign(key, std::string(), header, JournalFormat::kHeaderSize);
}

namespace {

// Appends one framed record to a string: the frame is filled in once the body is whole, so
// that the body is built in place and never copied.
class Encoder
{
public:
	Encoder(std::string* out, uint8 type) : fOut(out), fStart(out->size())
	{
		// Holds the frame's place with 20 zero bytes: the destructor fills in the first 4, Sign()
		// the other 16.
		fOut->append(JournalFormat::kFrameSize, '\0');
		Int(type, 1);
	}
	// The record is whole only once its Encoder is gone, so neither Sign() nor another Encoder may
	// work on the string before that. The length counts the type byte: an end record's is 1.
	~Encoder()
	{
		size_t length = fOut->size() - fStart - JournalFormat::kFrameSize;
		_Put(fStart, length, 4);
	}

	// Appends the low bytes of value, the lowest first: Int(300, 2) appends 0x2C, 0x01. Higher
	// bits are dropped, and bytes may be 8 at most, the size of the buffer.
	void Int(uint64 value, int bytes)
	{
		char little[8];
		for (int i = 0; i < bytes; i++)
			little[i] = (char)((value >> (8 * i)) & 0xFF);
		fOut->append(little, (size_t)bytes);
	}
	// The length goes first, so the text may hold any bytes, NULs among them.
	void Text(const std::string& text)
	{
		Int(text.size(), 4);
		*fOut += text;
	}
	// Decoder::Get() reads these fields in the same order and widths; a value takes 1 + 4 + 8 + 4
	// = 17 bytes besides its data.
	void Put(const JournalFormat::Value& value)
	{
		Int(value.present ? 1 : 0, 1);
		Int(value.type, 4);
		Int((uint64)value.size, 8);
		Text(value.data);
	}

private:
	void _Put(size_t at, uint64 value, int bytes)
	{
		for (int i = 0; i < bytes; i++)
			(*fOut)[at + i] = (char)((value >> (8 * i)) & 0xFF);
	}

	std::string* fOut;
	// An offset and not a pointer, since the string may move its bytes as it grows.
	size_t fStart;
};

// Reads one record's body; any read past its end, or a body of another type, makes it bad.
class Decoder
{
public:
	// Nothing is copied: the bytes must outlive the Decoder.
	Decoder(const char* data, size_t size) : fData(data), fLeft(size), fGood(true) {}
	Decoder(const std::string& body, uint8 type) : Decoder(body.data(), body.size())
	{
		// For an empty body this overwrites the failure Int() has noted, but the 0 it returned
		// equals no record type, so the body is bad all the same.
		fGood = Int(1) == type;
	}

	// A read past the end takes nothing and gives 0. The failure sticks, so callers may read on
	// and ask Done() once at the end.
	uint64 Int(int bytes)
	{
		if (fLeft < (size_t)bytes) {
			fGood = false;
			return 0;
		}
		uint64 value = 0;
		for (int i = 0; i < bytes; i++)
			value |= (uint64)(unsigned char)fData[i] << (8 * i);
		fData += bytes;
		fLeft -= bytes;
		return value;
	}
	std::string Text()
	{
		uint64 length = Int(4);
		// The length is held against what is left before any memory is taken for it, so a huge one
		// in a short body costs nothing.
		if (!fGood || length > fLeft) {
			fGood = false;
			return std::string();
		}
		std::string text(fData, length);
		fData += length;
		fLeft -= length;
		return text;
	}
	JournalFormat::Value Get()
	{
		JournalFormat::Value value;
		uint64 present = Int(1);
		value.present = present == 1;
		// The encoder writes only 0 or 1 here.
		if (present > 1)
			fGood = false;
		value.type = (uint32)Int(4);
		// A stored size with its top bit set comes out negative, which is_sound() refuses.
		value.size = (int64)Int(8);
		value.data = Text();
		return value;
	}
	// Whether every read was whole and nothing is left.
	bool Done() const { return fGood && fLeft == 0; }
	bool Good() const { return fGood; }

private:
	const char* fData;
	size_t fLeft;
	bool fGood;
};

} // namespace

std::string
JournalFormat::FileRecord::LeafAfter() const
{
	// The first name change with a new name decides.
	for (const Change& change : changes) {
		if (change.kind == kNameChange && change.after.present)
			return change.after.data;
	}
	return leaf;
}

void
JournalFormat::AppendHeader(const std::string& key, const char* batchName, uint32 fileCount,
                            Chain* chain, std::string* out)
{
	// out may hold bytes already, so the header is found by its offset.
	size_t start = out->size();
	out->append(kMagic, sizeof(kMagic));
	for (int i = 0; i < 4; i++)
		out->push_back((char)((kVersion >> (8 * i)) & 0xFF));
	// Signed as part of the header, these bytes give each journal's chain a start of its own, even
	// for the same key and batch name.
	char nonce[kNonceSize] = {};
	size_t got = 0;
	while (got < sizeof(nonce)) {
		ssize_t read = getrandom(nonce + got, sizeof(nonce) - got, 0);
		if (read <= 0)
			break;
		got += (size_t)read;
	}
	out->append(nonce, sizeof(nonce));
	chain->key = key;
	// Signed before the batch's record is appended, which may move the string's bytes.
	chain->last = header_signature(key, out->data() + start);
	// Complete only when the method returns, and still unsigned: for an out that was empty, the
	// caller's Sign() has to start at offset 28.
	Encoder batch(out, kBatchRecord);
	batch.Text(batchName);
	batch.Int(fileCount, 4);
}

// Steps from frame to frame by their lengths: an end record at offset 0 takes 20 + 1 bytes, so the
// next frame is at 21. Each call moves the chain on, so a record must be signed once only, and in
// its final place.
void
JournalFormat::Sign(Chain* chain, std::string* records, size_t from)
{
	for (size_t at = from; at + kFrameSize <= records->size();) {
		uint32 length = (uint32)Decoder(records->data() + at, 4).Int(4);
		// A length that runs past the string ends the walk, with that record left unsigned.
		if (length > records->size() - at - kFrameSize)
			break;
		const char* body = records->data() + at + kFrameSize;
		std::string signature = sign(chain->key, chain->last, body, length);
		// A failed signing is empty; padded to 16 bytes, it leaves the record's size and the
		// offsets after it unchanged.
		signature.resize(kSignatureSize, '\0');
		records->replace(at + 4, kSignatureSize, signature);
		chain->last = signature;
		at += kFrameSize + length;
	}
}

void
JournalFormat::AppendBefore(uint32 number, const FileRecord& record, std::string* out)
{
	Encoder body(out, kBeforeRecord);
	body.Int(number, 4);
	body.Int(record.device, 8);
	body.Int(record.node, 8);
	body.Text(record.folder);
	body.Text(record.leaf);
	// Two bytes hold the count, so a record can take 65535 changes at most.
	body.Int(record.changes.size(), 2);
	for (const Change& change : record.changes) {
		body.Int(change.kind, 1);
		body.Text(change.name);
		body.Put(change.before);
		// The state after as known at this point; an after record may replace it when the journal
		// is read. The flags afterWritten and afterKnown are not stored.
		body.Put(change.after);
	}
}

void
JournalFormat::AppendAfter(uint32 number, const FileRecord& record, std::string* out)
{
	Encoder body(out, kAfterRecord);
	body.Int(number, 4);
	body.Int(record.deviceAfter, 8);
	body.Int(record.nodeAfter, 8);
	body.Int(record.changes.size(), 2);
	// Neither kind nor name is repeated: the values are matched to the before record's by
	// position, so number and order of the changes must stay the same between the two.
	for (const Change& change : record.changes)
		body.Put(change.after);
}

void
JournalFormat::AppendEnd(std::string* out)
{
	// The type byte is the whole body; constructor and destructor do all the work.
	Encoder end(out, kEndRecord);
}

// header must point to kHeaderSize bytes, all of which are signed.
void
JournalFormat::AppendUndone(const std::string& key, const char* header, std::string* out)
{
	Chain chain{key, header_signature(key, header)};
	size_t from = out->size();
	{
		// The scope ends the Encoder, and so writes the length, before Sign() reads it.
		Encoder undone(out, kUndoneRecord);
	}
	Sign(&chain, out, from);
}

status_t
JournalFormat::ReadHeader(const char* data, size_t size, const std::string& key, Chain* chain,
                          BString* error)
{
	// Twelve bytes are enough to tell the version. The whole header is asked for only further
	// down, so that a short file of another version is still reported as that.
	if (size < sizeof(kMagic) + 4 || memcmp(data, kMagic, sizeof(kMagic)) != 0) {
		*error = B_TRANSLATE("The file is not a batch journal of this program.");
		return B_BAD_DATA;
	}
	uint32 version = (uint32)Decoder(data + sizeof(kMagic), 4).Int(4);
	if (version == 1) {
		// Their checksums prove nothing about who wrote them.
		*error = B_TRANSLATE(
		    "The journal was written by an earlier version of the program, whose journals "
		    "are not signed, so it cannot be trusted.");
		return B_NOT_ALLOWED;
	}
	if (version != kVersion) {
		char text[128];
		snprintf(text, sizeof(text),
		         B_TRANSLATE("The journal was written in format %u, which this version of the "
		                     "program does not know."),
		         (unsigned)version);
		*error = text;
		return B_BAD_DATA;
	}
	if (size < kHeaderSize) {
		*error = B_TRANSLATE("The journal of the last batch is damaged.");
		return B_BAD_DATA;
	}
	chain->key = key;
	// The header is not proven here: a changed one starts another chain, and the first record's
	// Verify() fails.
	chain->last = header_signature(key, data);
	return B_OK;
}

bool
JournalFormat::BeginsJournal(const char* data, size_t size)
{
	// With fewer than 8 bytes only those are compared: "QVJ" passes, and so do no bytes at all.
	return memcmp(data, kMagic, std::min(size, sizeof(kMagic))) == 0;
}

// data must hold kFrameSize bytes. The length is given as found, so the caller has to bound it
// before reading a body by it.
void
JournalFormat::ReadFrame(const char* data, uint32* length, std::string* signature)
{
	*length = (uint32)Decoder(data, 4).Int(4);
	signature->assign(data + 4, kSignatureSize);
}

bool
JournalFormat::Verify(Chain* chain, const std::string& body, const std::string& signature)
{
	std::string expected = sign(chain->key, chain->last, body.data(), body.size());
	// The sizes are checked first because a failed signing is empty and the comparison reads 16
	// bytes of both. CRYPTO_memcmp() takes equally long wherever they differ.
	if (expected.size() != kSignatureSize || signature.size() != kSignatureSize ||
	    CRYPTO_memcmp(expected.data(), signature.data(), kSignatureSize) != 0)
		return false;
	chain->last = expected;
	return true;
}

uint8
JournalFormat::RecordType(const std::string& body)
{
	return body.empty() ? 0 : (uint8)body[0];
}

// The results are written even when the body turns out bad; use them only on true.
bool
JournalFormat::ReadBatch(const std::string& body, std::string* batchName, uint32* fileCount)
{
	Decoder record(body, kBatchRecord);
	*batchName = record.Text();
	*fileCount = (uint32)record.Int(4);
	return record.Done();
}

// file must come without changes, since the count is compared with all it holds at the end.
bool
JournalFormat::ReadBefore(const std::string& body, uint32* number, FileRecord* file)
{
	Decoder record(body, kBeforeRecord);
	*number = (uint32)record.Int(4);
	file->device = record.Int(8);
	file->node = record.Int(8);
	file->folder = record.Text();
	file->leaf = record.Text();
	// Until an after record says otherwise, the file is taken to have kept its node.
	file->deviceAfter = file->device;
	file->nodeAfter = file->node;
	uint64 count = record.Int(2);
	for (uint64 i = 0; i < count && record.Good(); i++) {
		Change change;
		change.kind = (uint8)record.Int(1);
		change.name = record.Text();
		change.before = record.Get();
		change.after = record.Get();
		// Leaves fewer changes than were counted, so the result is false.
		if (change.kind < kAttributeChange || change.kind > kSizeChange)
			break;
		file->changes.push_back(change);
	}
	return file->changes.size() == count && record.Done();
}

bool
JournalFormat::ReadAfter(const std::string& body, uint32* number, FileRecord* file)
{
	Decoder record(body, kAfterRecord);
	*number = (uint32)record.Int(4);
	file->deviceAfter = record.Int(8);
	file->nodeAfter = record.Int(8);
	// The changes get no kind or name here, and their number is left for the caller to compare
	// with the before record's.
	uint64 count = record.Int(2);
	for (uint64 i = 0; i < count && record.Good(); i++) {
		Change change;
		change.after = record.Get();
		file->changes.push_back(change);
	}
	return record.Done();
}

bool
JournalFormat::ReadEnd(const std::string& body)
{
	return Decoder(body, kEndRecord).Done();
}

static bool
is_leaf(const std::string& name)
{
	// Without a slash the name cannot lead out of its folder, and a NUL inside would cut it short
	// wherever it is used as a C string.
	return !name.empty() && name.size() < B_FILE_NAME_LENGTH && name != "." && name != ".." &&
	       name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

static bool
is_sound(uint8 kind, const JournalFormat::Value& value)
{
	if (value.size < 0)
		return false;
	switch (kind) {
		case JournalFormat::kAttributeChange:
			// An attribute that is not there can have no bytes.
			return value.present || value.data.empty();
		case JournalFormat::kTagChange:
			if (!value.present)
				return value.data.empty();
			// size is the whole file's, which cannot be below the 128 bytes of the tag at its end.
			return value.data.size() == (size_t)ID3Tags::kTagSize &&
			       value.data.compare(0, 3, "TAG") == 0 && value.size >= ID3Tags::kTagSize;
		case JournalFormat::kNameChange:
			return value.present && is_leaf(value.data);
		case JournalFormat::kFieldChange:
			// size may exceed the bytes kept, but not fall short of them.
			return value.size >= (int64)value.data.size();
		case JournalFormat::kSizeChange:
			// The size field alone carries this value.
			return value.present && value.data.empty();
	}
	return false;
}

bool
JournalFormat::IsSound(const FileRecord& record)
{
	if (record.folder.empty() || record.folder[0] != '/' || !is_leaf(record.leaf))
		return false;
	for (const Change& change : record.changes) {
		// Of these kinds a file has just one, so a name would have no meaning and must be empty.
		bool unnamed =
		    change.kind == kNameChange || change.kind == kTagChange || change.kind == kSizeChange;
		bool named = unnamed ? change.name.empty()
		                     : !change.name.empty() && change.name.size() < B_ATTR_NAME_LENGTH &&
		                           change.name.find('\0') == std::string::npos;
		if (!named || !is_sound(change.kind, change.before) || !is_sound(change.kind, change.after))
			return false;
	}
	return true;
}

bool
JournalFormat::ReadUndone(const std::string& body)
{
	// Tells the layout only; the mark's signature is compared elsewhere.
	return Decoder(body, kUndoneRecord).Done();
}
