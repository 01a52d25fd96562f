/*
 * Reads and writes audio files through one shared format manager. readAudioFile loads a whole file
 * into an AudioFileContent. writeAudioFile first runs checkWritableAudioFormat, then picks the bit
 * depth with bestBitDepth and hands a writing lambda to writeFileAtomically. Every failure comes
 * back as a Result whose message names the file by displayPath.
 */
#include "sources/AudioFiles.h"

#include "output/OutputFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
juce::AudioFormatManager& formats()
{
    // Built on the first call and kept for the program's life; formats are registered only while
    // none are known, so later calls reuse them.
    static juce::AudioFormatManager manager;

    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();

    return manager;
}

int bestBitDepth (juce::AudioFormat& format)
{
    const auto depths = format.getPossibleBitDepths();
    // 32 when the format offers it, else the last depth the format lists, and 0 when it lists
    // none, which checkWritableAudioFormat treats as not writable.
    return depths.contains (32) ? 32 : (depths.isEmpty() ? 0 : depths.getLast());
}
} // namespace

juce::Result readAudioFile (const juce::File& file, AudioFileContent& content)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read " + displayPath (file) + ": no such file");

    std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + displayPath (file) +
                                   ": not an audio file in a readable format (" +
                                   formats().getWildcardForAllFormats() + ")");

    if (reader->numChannels == 0 || reader->lengthInSamples <= 0)
        return juce::Result::fail ("cannot read " + displayPath (file) + ": it holds no samples");

    // AudioBuffer sizes are int, so a longer file is refused here, before the cast below.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        return juce::Result::fail ("cannot read " + displayPath (file) + ": too long");

    const auto length = (int) reader->lengthInSamples;
    content.samples.setSize ((int) reader->numChannels, length);
    content.sampleRate = reader->sampleRate;
    content.bitsPerSample = (int) reader->bitsPerSample;

    if (! reader->read (&content.samples, 0, length, 0, true, true))
        return juce::Result::fail ("cannot read " + displayPath (file) + ": the file is damaged");

    return juce::Result::ok();
}

juce::Result checkWritableAudioFormat (const juce::File& file)
{
    auto* format = formats().findFormatForFileExtension (file.getFileExtension());

    if (format == nullptr || bestBitDepth (*format) == 0)
        return juce::Result::fail ("cannot write " + displayPath (file) +
                                   ": unknown audio file extension \"" + file.getFileExtension() +
                                   "\" (use .wav, .aiff or .flac)");

    return juce::Result::ok();
}

juce::Result writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& samples,
                             double sampleRate)
{
    if (auto check = checkWritableAudioFormat (file); check.failed())
        return check;

    // The same extension lookup that the check above passed, so format is not null here.
    auto* format = formats().findFormatForFileExtension (file.getFileExtension());
    const auto bits = bestBitDepth (*format);

    return writeFileAtomically (
        file,
        [&] (const juce::File& temporary)
        {
            auto stream = std::make_unique<juce::FileOutputStream> (temporary);

            if (! stream->openedOk())
                return false;

            // Until a writer exists the unique_ptr still owns the stream, so returning false here
            // closes it.
            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
                stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), bits, {}, 0));

            if (writer == nullptr)
                return false;

            // The writer owns the stream now and completes the file's header when it is destroyed.
            stream.release();
            // The writer is destroyed as the lambda returns, after this write, so the header is
            // complete before writeFileAtomically sees true.
            return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
        });
}
