#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

/** Audio read from a file in any format JUCE reads here (WAV, AIFF, FLAC, Ogg Vorbis). */
struct AudioFileContent
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
};

/** Reads every channel of file; fails with a message naming the file when it is missing or unreadable. */
juce::Result readAudioFile (const juce::File& file, AudioFileContent& content);

/** Writes samples in the format the file's extension selects (32-bit float where the format has it,
    else its highest bit depth), atomically: a failure leaves no file behind. */
juce::Result writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& samples,
                             double sampleRate);

/** Fails unless the extension names a format the tool can write. */
juce::Result checkWritableAudioFormat (const juce::File& file);
