#pragma once
class QString;

// The AMR-NB codec (opencore-amr), bound at run time so that a missing library is
// reported to the user instead of stopping the program from starting.
struct AmrCodecApi {
    void* (*Decoder_Interface_init)() = nullptr;
    void (*Decoder_Interface_exit)(void* state) = nullptr;
    void (*Decoder_Interface_Decode)(void* state, const unsigned char* in, short* out, int bfi) = nullptr;
    void* (*Encoder_Interface_init)(int dtx) = nullptr;
    void (*Encoder_Interface_exit)(void* state) = nullptr;
    int (*Encoder_Interface_Encode)(void* state, int mode, const short* speech, unsigned char* out,
                                    int forceSpeech) = nullptr;
};

inline constexpr char kAmrCodecLibrary[] = "libopencore-amrnb.so.0";

// Loads the library and binds the six entry points by name. False only when the library
// cannot be loaded: the reason goes to `error` when given, else to the log. An entry point it
// lacks stays null. Called once at start-up.
bool LoadAmrCodec(const char* library = kAmrCodecLibrary, QString* error = nullptr);
// Releases the library when loaded and clears the entry points; always true.
bool FreeAmrCodec();
// The bound entry points (all null while no library is loaded).
const AmrCodecApi& AmrCodec();
