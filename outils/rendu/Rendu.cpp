#include "Rendu.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace rendu
{
namespace
{
    juce::String fr (const char* texte)   { return juce::String::fromUTF8 (texte); }

    // Sums for the correlation and the side-to-mid level of a stream of stereo blocks.
    struct Sommes
    {
        double gg = 0, dd = 0, gd = 0, mm = 0, cc = 0;

        void ajouter (const juce::AudioBuffer<float>& b, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                const double g = b.getSample (0, i), d = b.getSample (1, i);
                const double m = (g + d) * 0.5, c = (g - d) * 0.5;
                gg += g * g;  dd += d * d;  gd += g * d;  mm += m * m;  cc += c * c;
            }
        }

        Image image() const
        {
            Image i;
            const double den = std::sqrt (gg * dd);
            i.correlation = den > 1e-20 ? juce::jlimit (-1.0, 1.0, gd / den) : 1.0;
            i.coteSurMilieuDb = cc <= 1e-30 ? -300.0 : (mm <= 1e-30 ? 300.0 : 10.0 * std::log10 (cc / mm));
            return i;
        }
    };

    // JUCE's VST3 client numbers each parameter with the hash of its ID; the host shows that number.
    juce::AudioProcessorParameter* parametreParId (juce::AudioPluginInstance& p, const juce::String& id)
    {
        const juce::String numero ((juce::uint32) (id.hashCode() & 0x7fffffff));

        for (auto* parametre : p.getParameters())
            if (auto* h = dynamic_cast<juce::HostedAudioProcessorParameter*> (parametre))
                if (h->getParameterID() == numero)
                    return parametre;

        return nullptr;
    }

    juce::String appliquerReglages (juce::AudioPluginInstance& p, const juce::StringArray& reglages)
    {
        for (const auto& reglage : reglages)
        {
            const auto id = reglage.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto valeur = reglage.fromFirstOccurrenceOf ("=", false, false).trim();

            if (! reglage.contains ("=") || id.isEmpty())
                return fr ("réglage mal formé : « ") + reglage + fr (" » (attendu : id=valeur)");

            auto* parametre = parametreParId (p, id);

            if (parametre == nullptr)
                return fr ("paramètre inconnu : « ") + id + fr (" »");

            if (valeur.isEmpty() || ! valeur.containsOnly ("0123456789.-+eE"))
                return fr ("valeur non numérique pour ") + id + fr (" : « ") + valeur + fr (" »");

            // The plug-in reads a typed number in the parameter's own unit.
            parametre->setValueNotifyingHost (parametre->getValueForText (valeur));
        }

        return {};
    }

    juce::String texte (const juce::AudioProcessorParameter& parametre)
    {
        auto t = parametre.getCurrentValueAsText();
        if (parametre.getLabel().isNotEmpty())
            t << " " << parametre.getLabel();
        return parametre.getName (100) + " : " + t;
    }
}

Compte rendre (const Demande& d)
{
    Compte compte;
    auto echec = [&compte] (const juce::String& texteErreur) { compte.erreur = texteErreur; return compte; };

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> lecteur (formats.createReaderFor (d.entree));

    if (lecteur == nullptr)
        return echec (fr ("fichier d'entrée illisible : ") + d.entree.getFullPathName());
    if (lecteur->numChannels != 2)
        return echec (fr ("le fichier d'entrée a ") + juce::String (lecteur->numChannels)
                      + fr (" canal(aux) : il faut un fichier stéréo"));
    if (d.bloc < 1 || d.bloc > 65536)
        return echec ("taille de bloc impossible : " + juce::String (d.bloc));

    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> types;
    vst3.findAllTypesForFile (types, d.plugin.getFullPathName());
    juce::String erreurChargement;
    auto plugin = types.isEmpty() ? nullptr
                                  : vst3.createInstanceFromDescription (*types[0], lecteur->sampleRate, d.bloc,
                                                                        erreurChargement);
    if (plugin == nullptr)
        return echec ("le plug-in ne se charge pas : " + d.plugin.getFullPathName());

    if (const auto erreur = appliquerReglages (*plugin, d.reglages); erreur.isNotEmpty())
        return echec (erreur);

    for (auto* parametre : plugin->getParameters())
        if (parametre != plugin->getBypassParameter())
            compte.parametres.add (texte (*parametre));

    const juce::TemporaryFile temporaire (d.sortie);
    std::unique_ptr<juce::AudioFormatWriter> ecrivain;

    if (auto flux = temporaire.getFile().createOutputStream())
    {
        juce::WavAudioFormat wav;
        ecrivain.reset (wav.createWriterFor (flux.get(), lecteur->sampleRate, 2, 32, {}, 0));
        if (ecrivain != nullptr)
            flux.release();
    }

    if (ecrivain == nullptr)
        return echec (fr ("impossible d'écrire le fichier de sortie : ") + d.sortie.getFullPathName());

    plugin->setPlayConfigDetails (2, 2, lecteur->sampleRate, d.bloc);
    plugin->prepareToPlay (lecteur->sampleRate, d.bloc);

    juce::AudioBuffer<float> tampon (2, d.bloc);
    juce::MidiBuffer midi;
    Sommes avant, apres;

    for (juce::int64 position = 0; position < lecteur->lengthInSamples; position += d.bloc)
    {
        const int n = (int) std::min ((juce::int64) d.bloc, lecteur->lengthInSamples - position);
        tampon.setSize (2, n, false, false, true);

        if (! lecteur->read (&tampon, 0, n, position, true, true))
            return echec ("lecture interrompue dans " + d.entree.getFullPathName());

        avant.ajouter (tampon, n);
        plugin->processBlock (tampon, midi);
        apres.ajouter (tampon, n);

        if (! ecrivain->writeFromAudioSampleBuffer (tampon, 0, n))
            return echec (fr ("écriture interrompue dans ") + d.sortie.getFullPathName());
    }

    plugin->releaseResources();
    ecrivain.reset();

    if (! temporaire.overwriteTargetFileWithTemporary())
        return echec (fr ("impossible d'écrire le fichier de sortie : ") + d.sortie.getFullPathName());

    compte.frequence = lecteur->sampleRate;
    compte.echantillons = lecteur->lengthInSamples;
    compte.avant = avant.image();
    compte.apres = apres.image();
    return compte;
}

juce::String rapport (const Demande& d, const Compte& c)
{
    auto nombre = [] (double v, int decimales, bool signe)
    {
        auto t = juce::String (v, decimales).replaceCharacter ('.', ',');
        return signe && v >= 0 ? "+" + t : t;
    };
    auto niveau = [&nombre] (double db) { return db <= -300.0 ? juce::String ("-inf") : nombre (db, 1, true) + " dB"; };

    juce::String r;
    r << "Vorlane : " << d.plugin.getFullPathName() << "\n"
      << fr ("Entrée : ") << d.entree.getFullPathName() << "\n"
      << "  " << nombre ((double) c.echantillons / c.frequence, 2, false) << " s, " << c.echantillons
      << fr (" échantillons à ") << juce::String (c.frequence, 0) << " Hz, blocs de " << d.bloc << "\n"
      << fr ("Réglages :\n");

    for (const auto& p : c.parametres)
        r << "  " << p << "\n";

    r << "Sortie : " << d.sortie.getFullPathName() << " (WAV 32 bits flottants)\n"
      << fr ("                      entrée      sortie\n")
      << fr ("  corrélation G/D     ") << nombre (c.avant.correlation, 2, true).paddedRight (' ', 12)
      << nombre (c.apres.correlation, 2, true) << "\n"
      << fr ("  côtés / milieu      ") << niveau (c.avant.coteSurMilieuDb).paddedRight (' ', 12)
      << niveau (c.apres.coteSurMilieuDb) << "\n";
    return r;
}
}
