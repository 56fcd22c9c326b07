#include "editeur/TextesJuce.h"

#include <juce_core/juce_core.h>

namespace
{
    struct Texte
    {
        const char* anglais;
        const char* francais;   // UTF-8
    };

    // Each text as JUCE passes it to TRANS, grouped by where it shows.
    const Texte textes[] {
        // The standalone program: its menu, the bar under its title, its dialogs.
        { "Audio/MIDI Settings...", u8"R\u00e9glages audio/MIDI\u2026" },
        { "Audio/MIDI Settings", u8"R\u00e9glages audio/MIDI" },
        { "Save current state...", u8"Enregistrer l'\u00e9tat\u2026" },
        { "Load a saved state...", u8"Charger un \u00e9tat enregistr\u00e9\u2026" },
        { "Reset to default state", u8"Revenir \u00e0 l'\u00e9tat par d\u00e9faut" },
        { "Save current state", u8"Enregistrer l'\u00e9tat" },
        { "Load a saved state", u8"Charger un \u00e9tat enregistr\u00e9" },
        { "Error whilst saving", u8"\u00c9chec de l'enregistrement" },
        { "Couldn't write to the specified file!", u8"Impossible d'\u00e9crire dans ce fichier." },
        { "Error whilst loading", u8"\u00c9chec du chargement" },
        { "Couldn't read from the specified file!", u8"Impossible de lire ce fichier." },
        { "Audio input is muted to avoid feedback loop", u8"L'entr\u00e9e audio est coup\u00e9e pour \u00e9viter le larsen" },
        { "Settings...", u8"R\u00e9glages\u2026" },
        { "Unmute Input", u8"R\u00e9tablir l'entr\u00e9e" },
        { "Feedback Loop:", u8"Larsen :" },
        { "Mute audio input", u8"Couper l'entr\u00e9e audio" },

        // The audio and MIDI device settings.
        { "Audio device type:", u8"Type de p\u00e9riph\u00e9rique :" },
        { "Output:", u8"Sortie :" },
        { "Input:", u8"Entr\u00e9e :" },
        { "Device:", u8"P\u00e9riph\u00e9rique :" },
        { "none", u8"aucun" },
        { "Test", u8"Essai" },
        { "Plays a test tone", u8"Joue un son d'essai" },
        { "Control Panel", u8"Panneau de configuration" },
        { "Opens the device's own control panel", u8"Ouvre le panneau de configuration du p\u00e9riph\u00e9rique" },
        { "Reset Device", u8"R\u00e9initialiser" },
        { "Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel",
          u8"R\u00e9initialise l'interface audio, parfois n\u00e9cessaire apr\u00e8s un changement dans son propre panneau de configuration" },
        { "Sample rate:", u8"Fr\u00e9quence :" },
        { "Audio buffer size:", u8"Taille des blocs :" },
        { "samples", u8"\u00e9chantillons" },
        { "Active output channels:", u8"Canaux de sortie :" },
        { "Active input channels:", u8"Canaux d'entr\u00e9e :" },
        { "(no audio output channels found)", u8"(aucun canal de sortie)" },
        { "(no audio input channels found)", u8"(aucun canal d'entr\u00e9e)" },
        { "channel", u8"canal" },
        { "Show advanced settings...", u8"Afficher les r\u00e9glages avanc\u00e9s\u2026" },
        { "Error when trying to open audio device!", u8"Impossible d'ouvrir le p\u00e9riph\u00e9rique audio." },
        { "Active MIDI inputs:", u8"Entr\u00e9es MIDI :" },
        { "No MIDI inputs available", u8"aucune entr\u00e9e MIDI" },
        { "MIDI Output:", u8"Sortie MIDI :" },
        { "Bluetooth MIDI", u8"MIDI Bluetooth" },
        { "Scan for bluetooth MIDI devices", u8"Cherche les appareils MIDI Bluetooth" },

        // Alerts, lists and text fields.
        { "OK", u8"OK" },
        { "Cancel", u8"Annuler" },
        { "Yes", u8"Oui" },
        { "No", u8"Non" },
        { "(no choices)", u8"(aucun choix)" },
        { "Cut", u8"Couper" },
        { "Copy", u8"Copier" },
        { "Paste", u8"Coller" },
        { "Delete", u8"Supprimer" },
        { "Select All", u8"Tout s\u00e9lectionner" },
        { "Undo", u8"Annuler" },
        { "Redo", u8"R\u00e9tablir" },

        // The file dialog, where the desktop offers none of its own.
        { "Open", u8"Ouvrir" },
        { "Save", u8"Enregistrer" },
        { "Choose", u8"Choisir" },
        { "file:", u8"fichier :" },
        { "Go up to parent directory", u8"Dossier parent" },
        { "Home folder", u8"Dossier personnel" },
        { "Desktop", u8"Bureau" },
        { "Documents", u8"Documents" },
        { "Music", u8"Musique" },
        { "Pictures", u8"Images" },
        { "Hard Drive", u8"Disque" },
        { "CD/DVD drive", u8"Lecteur CD/DVD" },
        { "File already exists", u8"Le fichier existe d\u00e9j\u00e0" },
        { "There's already a file called: FLNM", u8"Il y a d\u00e9j\u00e0 un fichier FLNM." },
        { "Are you sure you want to overwrite it?", u8"Faut-il le remplacer ?" },
        { "Overwrite", u8"Remplacer" },
        { "New Folder", u8"Nouveau dossier" },
        { "Please enter the name for the folder", u8"Nom du nouveau dossier" },
        { "Create Folder", u8"Cr\u00e9er le dossier" },
        { "Couldn't create the folder!", u8"Impossible de cr\u00e9er le dossier." },
        { "change...", u8"changer\u2026" },
        { "Choose a new file", u8"Choisir un autre fichier" },
        { "Choose a new directory", u8"Choisir un autre dossier" },
        { "(no recently selected files)", u8"(aucun fichier r\u00e9cent)" },
        { "Add a folder...", u8"Ajouter un dossier\u2026" },
        { "Change folder...", u8"Changer de dossier\u2026" },
    };
}

void installerTextesJuce()
{
    // Thread-safe and once per process; the mappings live as long as JUCE does.
    static const bool installes = []
    {
        juce::String fichier ("language: Fran\xc3\xa7" "ais\ncountries: fr be ch ca lu mc\n");
        for (const auto& t : textes)
            fichier << "\"" << t.anglais << "\" = \"" << juce::String::fromUTF8 (t.francais) << "\"\n";

        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (fichier, false));
        return true;
    }();

    juce::ignoreUnused (installes);
}
