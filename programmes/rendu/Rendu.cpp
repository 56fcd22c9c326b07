#include "Rendu.h"

#include "EcouteFichier.h"
#include "Ecriture.h"
#include "autoreglage/Decision.h"
#include "autoreglage/Ecoute.h"
#include "autoreglage/MesureBandes.h"
#include "programmes/commun/FichierSortie.h"
#include "processeur/Parametres.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace rendu
{
namespace
{
    using namespace quenmor::autoreglage;

    // Sums for the correlation and the side-to-mid levels of a stream of stereo blocks.
    class Sommes
    {
    public:
        explicit Sommes (double frequence) : bandes (frequence) {}

        void ajouter (const juce::AudioBuffer<float>& b, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                const double g = b.getSample (0, i), d = b.getSample (1, i);
                const double m = (g + d) * 0.5, c = (g - d) * 0.5;
                gg += g * g;  dd += d * d;  gd += g * d;  mm += m * m;  cc += c * c;
            }

            bandes.ajouter (b.getReadPointer (0), b.getReadPointer (1), n);
        }

        Image image() const
        {
            Image i;
            const double den = std::sqrt (gg * dd);
            i.correlation = den > 1e-20 ? juce::jlimit (-1.0, 1.0, gd / den) : 1.0;
            i.coteSurMilieuDb = cc <= 1e-30 ? -300.0 : (mm <= 1e-30 ? 300.0 : 10.0 * std::log10 (cc / mm));
            i.bandesDb = bandes.bilan().rapportDb;
            return i;
        }

    private:
        double gg = 0, dd = 0, gd = 0, mm = 0, cc = 0;
        MesureBandes bandes;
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

    // A normalised value as the plug-in writes it, with its unit.
    juce::String texteDe (const juce::AudioProcessorParameter& parametre, float valeur)
    {
        auto t = parametre.getText (valeur, 100);
        if (parametre.getLabel().isNotEmpty())
            t << " " << parametre.getLabel();
        return t;
    }

    Unite uniteDe (const juce::String& id)
    {
        for (int n = 1; n <= nombreLimites; ++n)
            if (id == idLimite (n))
                return Unite::hertz;
        return Unite::pourcent;
    }

    juce::String appliquerReglages (juce::AudioPluginInstance& p, const juce::StringArray& reglages,
                                    const std::function<void (const juce::String&)>& avertir)
    {
        for (const auto& reglage : reglages)
        {
            const auto id = reglage.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto valeur = reglage.fromFirstOccurrenceOf ("=", false, false).trim();

            if (! reglage.contains ("=") || id.isEmpty())
                return utf8 ("réglage mal formé : « ") + reglage + utf8 (" » (attendu : id=valeur)");

            auto* parametre = parametreParId (p, id);

            if (parametre == nullptr)
                return utf8 ("paramètre inconnu : « ") + id + utf8 (" »");

            // The whole text must read as a number, as the window's field reads it: "1.2.3" is
            // no value, not 1.2.
            const auto x = lireSaisie (valeur, uniteDe (id));

            if (! x.has_value())
                return utf8 ("valeur non numérique pour ") + id + utf8 (" : « ") + valeur + utf8 (" »");

            // The plug-in reads the value as its field would, and clamps it to its range.
            parametre->setValueNotifyingHost (parametre->getValueForText (texteExact (*x, uniteDe (id))));

            const auto plage = plageParametre (id);

            if (avertir && plage.has_value() && (*x < plage->start || *x > plage->end))
                avertir (id + "=" + valeur + utf8 (" est hors de la plage ") + texteDe (*parametre, 0.0f) + utf8 (" à ")
                         + texteDe (*parametre, 1.0f) + utf8 (" : valeur utilisée ") + texteDe (*parametre, parametre->getValue()));
        }

        return {};
    }

    // Listens to the file as the Auto button would, and analyses what it heard.
    juce::String choisirAuto (juce::AudioFormatReader& lecteur, int bloc, ChoixAuto& choix)
    {
        const double frequence = lecteur.sampleRate;
        const auto ecoute = ecouterFichier (lecteur, bloc);
        const int n = ecoute.capture.getNumSamples();

        if (n < longueurEcouteMinimale (frequence))
            return utf8 ("--auto : fichier trop court ou silencieux (") + nombre (n / frequence, 2)
                   + utf8 (" s de son, il en faut ") + nombre (dureeEcouteMinimale, 0) + ")";

        choix.debut = (double) ecoute.debut / frequence;
        choix.duree = n / frequence;
        choix.ecoute = mesurer (ecoute.capture, frequence, 0);
        choix.resultat = analyser (ecoute.capture, frequence);

        if (choix.resultat.erreur.isNotEmpty())
            return "--auto : " + choix.resultat.erreur;

        return {};
    }

    // Auto's settings, then the typed ones, which win.
    juce::StringArray reglagesAvecAuto (const juce::StringArray& tapes, ChoixAuto& choix)
    {
        juce::StringArray reglages, idsTapes;

        for (const auto& reglage : tapes)
            idsTapes.add (reglage.upToFirstOccurrenceOf ("=", false, false).trim());

        for (const auto& c : choix.resultat.consignes)
        {
            if (idsTapes.contains (c.idParametre))
                choix.remplaces.add (c.idParametre);
            else
                reglages.add (c.idParametre + "=" + valeurTapee (c.valeur));
        }

        reglages.addArray (tapes);
        return reglages;
    }

    float valeurChoisie (const ChoixAuto& choix, const juce::String& id)
    {
        for (const auto& c : choix.resultat.consignes)
            if (c.idParametre == id)
                return c.valeur;
        return 0.0f;
    }

    // What Auto heard, band by band, and what it chose.
    juce::String rapportAuto (const Demande& d, const ChoixAuto& choix)
    {
        auto pourcent = [] (float v) { return juce::String (juce::roundToInt (v)) + " %"; };

        juce::String r;
        r << "Auto : " << nombre (choix.duree, 2) << utf8 (" s de son écoutées à partir de ") << nombre (choix.debut, 2) << " s\n"
          << utf8 ("                                  côtés / milieu    cible       réglage\n");

        for (int b = 1; b <= nombreBandes; ++b)
        {
            const float elargir = valeurChoisie (choix, idElargir (b)), mono = valeurChoisie (choix, idMono (b));
            const auto cible = b == 1 ? juce::String() : niveau (cibleDb (b));
            const auto reglage = mono > 0.0f ? "mono " + pourcent (mono)
                               : elargir > 0.0f ? utf8 ("élargir ") + pourcent (elargir)
                                                : utf8 ("inchangé");
            r << "  " << nomBandeMesure (b).paddedRight (' ', 32)
              << niveau (choix.ecoute.rapportDb[(size_t) b - 1]).paddedRight (' ', 18)
              << cible.paddedRight (' ', 12) << reglage << "\n";
        }

        juce::StringArray consignes;
        for (const auto& c : choix.resultat.consignes)
            consignes.add (c.idParametre + "=" + valeurTapee (c.valeur));

        r << utf8 ("  « ") << choix.resultat.resume << utf8 (" »\n")
          << utf8 ("  Réglages de l'Auto : ") << consignes.joinIntoString (" ") << "\n";

        if (! choix.remplaces.isEmpty())
        {
            juce::StringArray tapes;
            for (const auto& id : choix.remplaces)
                for (const auto& reglage : d.reglages)
                    if (reglage.upToFirstOccurrenceOf ("=", false, false).trim() == id)
                        tapes.add (reglage.trim() + utf8 (" (Auto : ") + valeurTapee (valeurChoisie (choix, id)) + ")");

            r << utf8 ("  Réglages tapés, gardés à la place de l'Auto : ") << tapes.joinIntoString (", ") << "\n";
        }

        return r;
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
        return echec (utf8 ("fichier d'entrée illisible : ") + d.entree.getFullPathName());
    if (lecteur->numChannels != 2)
        return echec (utf8 ("le fichier d'entrée a ") + juce::String (lecteur->numChannels)
                      + utf8 (" canal(aux) : il faut un fichier stéréo"));
    if (d.bloc < 1 || d.bloc > 65536)
        return echec ("taille de bloc impossible : " + juce::String (d.bloc));

    auto reglages = d.reglages;

    if (d.autoReglage)
    {
        ChoixAuto choix;

        if (const auto erreur = choisirAuto (*lecteur, d.bloc, choix); erreur.isNotEmpty())
            return echec (erreur);

        reglages = reglagesAvecAuto (d.reglages, choix);
        compte.choixAuto = std::move (choix);
    }

    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> types;
    vst3.findAllTypesForFile (types, d.plugin.getFullPathName());
    juce::String erreurChargement;
    auto plugin = types.isEmpty() ? nullptr
                                  : vst3.createInstanceFromDescription (*types[0], lecteur->sampleRate, d.bloc,
                                                                        erreurChargement);
    if (plugin == nullptr)
        return echec ("le plug-in ne se charge pas : " + d.plugin.getFullPathName());

    if (const auto erreur = appliquerReglages (*plugin, reglages, d.avertir); erreur.isNotEmpty())
        return echec (erreur);

    for (auto* parametre : plugin->getParameters())
        if (parametre != plugin->getBypassParameter())
            compte.parametres.add (parametre->getName (100) + " : " + texteDe (*parametre, parametre->getValue()));

    for (const auto& c : consignesDe ({}))
        if (auto* parametre = parametreParId (*plugin, c.idParametre))
            if (const auto plage = plageParametre (c.idParametre))
                compte.valeurs.emplace_back (c.idParametre, plage->snapToLegalValue (
                    plage->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parametre->getValue()))));

    // Written beside the output, moved into place only once complete: a render that fails
    // leaves nothing there, and an existing file as it was.
    FichierSortie fichier (d.sortie);
    std::unique_ptr<juce::AudioFormatWriter> ecrivain;
    {
        auto flux = fichier.flux();
        juce::WavAudioFormat wav;
        ecrivain.reset (flux == nullptr ? nullptr : wav.createWriterFor (flux.get(), lecteur->sampleRate, 2, 32, {}, 0));
        if (ecrivain != nullptr)
            flux.release();
    }

    if (ecrivain == nullptr)
        return echec (utf8 ("impossible d'écrire le fichier de sortie : ") + d.sortie.getFullPathName());

    plugin->setPlayConfigDetails (2, 2, lecteur->sampleRate, d.bloc);
    plugin->prepareToPlay (lecteur->sampleRate, d.bloc);

    juce::AudioBuffer<float> tampon (2, d.bloc);
    juce::MidiBuffer midi;
    Sommes avant (lecteur->sampleRate), apres (lecteur->sampleRate);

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
            return echec (utf8 ("écriture interrompue dans ") + d.sortie.getFullPathName());

        if (d.progression)
            d.progression ((double) (position + n) / (double) lecteur->lengthInSamples);
    }

    plugin->releaseResources();
    ecrivain.reset();

    if (fichier.echoue())
        return echec (utf8 ("écriture interrompue dans ") + d.sortie.getFullPathName());

    if (! fichier.remplacer())
        return echec (utf8 ("impossible d'écrire le fichier de sortie : ") + d.sortie.getFullPathName());

    compte.frequence = lecteur->sampleRate;
    compte.echantillons = lecteur->lengthInSamples;
    compte.avant = avant.image();
    compte.apres = apres.image();
    return compte;
}

juce::String rapport (const Demande& d, const Compte& c)
{
    juce::String r;
    r << "Vorlane : " << d.plugin.getFullPathName() << "\n"
      << utf8 ("Entrée : ") << d.entree.getFullPathName() << "\n"
      << "  " << nombre ((double) c.echantillons / c.frequence, 2) << " s, " << c.echantillons
      << utf8 (" échantillons à ") << juce::String (c.frequence, 0) << " Hz, blocs de " << d.bloc << "\n";

    if (c.choixAuto.has_value())
        r << rapportAuto (d, *c.choixAuto);

    r << utf8 ("Réglages :\n");

    for (const auto& p : c.parametres)
        r << "  " << p << "\n";

    const auto ligne = [&r] (const juce::String& titre, const juce::String& avant, const juce::String& apres)
    {
        r << titre.paddedRight (' ', 34) << avant.paddedRight (' ', 12) << apres << "\n";
    };

    r << "Sortie : " << d.sortie.getFullPathName() << " (WAV 32 bits flottants)\n";
    ligne ({}, utf8 ("entrée"), "sortie");
    ligne (utf8 ("  corrélation G/D"), nombre (c.avant.correlation, 2, true), nombre (c.apres.correlation, 2, true));
    ligne (utf8 ("  côtés / milieu"), niveau (c.avant.coteSurMilieuDb), niveau (c.apres.coteSurMilieuDb));

    for (int b = 1; b <= nombreBandes; ++b)
        ligne ("    " + nomBandeMesure (b), niveau (c.avant.bandesDb[(size_t) b - 1]), niveau (c.apres.bandesDb[(size_t) b - 1]));

    return r;
}
}
