#include "commun/Pile.h"

#if defined (__linux__) && defined (__GLIBC__)

#include <algorithm>
#include <cstring>
#include <cxxabi.h>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <link.h>
#include <map>
#include <memory>
#include <mutex>

namespace pile
{
    namespace
    {
        struct Symbole
        {
            std::uintptr_t debut, taille;
            std::string nom;
        };

        struct Module
        {
            std::string chemin;
            std::uintptr_t decalage = 0;   // where the file's addresses lie in memory
            std::vector<Plage> code;
        };

        std::vector<Module> modulesCharges()
        {
            std::vector<Module> modules;
            dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* donnees)
            {
                Module m;
                m.chemin = info->dlpi_name != nullptr && info->dlpi_name[0] != 0 ? info->dlpi_name : "/proc/self/exe";
                m.decalage = info->dlpi_addr;

                for (int i = 0; i < info->dlpi_phnum; ++i)
                {
                    const auto& segment = info->dlpi_phdr[i];
                    if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
                        m.code.push_back ({ info->dlpi_addr + segment.p_vaddr, info->dlpi_addr + segment.p_vaddr + segment.p_memsz });
                }

                static_cast<std::vector<Module>*> (donnees)->push_back (std::move (m));
                return 0;
            }, &modules);
            return modules;
        }

        // The function symbols of an ELF file, sorted by address; both tables, the full one
        // first (a module's own hidden functions are only there).
        std::vector<Symbole> lireSymboles (const std::string& chemin)
        {
            std::ifstream fichier (chemin, std::ios::binary);
            const std::string octets { std::istreambuf_iterator<char> (fichier), std::istreambuf_iterator<char>() };
            std::vector<Symbole> symboles;

            if (octets.size() < sizeof (Elf64_Ehdr) || std::memcmp (octets.data(), ELFMAG, SELFMAG) != 0)
                return symboles;

            Elf64_Ehdr entete;
            std::memcpy (&entete, octets.data(), sizeof entete);
            const auto section = [&] (std::size_t i)
            {
                Elf64_Shdr s {};
                const auto position = entete.e_shoff + i * entete.e_shentsize;
                if (position + sizeof s <= octets.size())
                    std::memcpy (&s, octets.data() + position, sizeof s);
                return s;
            };

            for (std::size_t i = 0; i < entete.e_shnum; ++i)
            {
                const auto table = section (i);
                if (table.sh_type != SHT_SYMTAB && table.sh_type != SHT_DYNSYM)
                    continue;

                const auto noms = section (table.sh_link);
                for (std::size_t k = 0; (k + 1) * sizeof (Elf64_Sym) <= table.sh_size; ++k)
                {
                    Elf64_Sym s;
                    const auto position = table.sh_offset + k * sizeof s;
                    if (position + sizeof s > octets.size())
                        break;
                    std::memcpy (&s, octets.data() + position, sizeof s);

                    if (ELF64_ST_TYPE (s.st_info) != STT_FUNC || s.st_value == 0 || noms.sh_offset + s.st_name >= octets.size())
                        continue;

                    const char* brut = octets.data() + noms.sh_offset + s.st_name;
                    int etat = 0;
                    std::unique_ptr<char, decltype (&std::free)> clair (abi::__cxa_demangle (brut, nullptr, nullptr, &etat), &std::free);
                    symboles.push_back ({ s.st_value, s.st_size, etat == 0 ? clair.get() : brut });
                }
            }

            std::stable_sort (symboles.begin(), symboles.end(), [] (const Symbole& a, const Symbole& b) { return a.debut < b.debut; });
            return symboles;
        }
    }

    std::vector<Plage> codeDuModule (const std::string& fragment)
    {
        for (auto& m : modulesCharges())
            if (m.chemin.find (fragment) != std::string::npos)
                return m.code;
        return {};
    }

    std::string fonction (const void* adresseRetour)
    {
        // Read once per module; a module loaded since the last look is found on the next one.
        static std::mutex verrou;
        static std::vector<Module> modules;
        static std::map<std::string, std::vector<Symbole>> tables;
        const std::lock_guard<std::mutex> garde (verrou);

        // A return address follows its call; the call itself may be its function's last instruction.
        const auto adresse = (std::uintptr_t) adresseRetour - 1;
        const auto contenant = [&]() -> const Module*
        {
            for (const auto& m : modules)
                for (const auto& plage : m.code)
                    if (adresse >= plage.debut && adresse < plage.fin)
                        return &m;
            return nullptr;
        };

        auto* module = contenant();
        if (module == nullptr)
        {
            modules = modulesCharges();
            module = contenant();
        }
        if (module == nullptr)
            return "?";

        auto table = tables.find (module->chemin);
        if (table == tables.end())
            table = tables.emplace (module->chemin, lireSymboles (module->chemin)).first;

        const auto& symboles = table->second;
        const auto relative = adresse - module->decalage;
        auto apres = std::upper_bound (symboles.begin(), symboles.end(), relative,
                                       [] (std::uintptr_t a, const Symbole& s) { return a < s.debut; });
        while (apres != symboles.begin())
        {
            --apres;
            if (relative < apres->debut + std::max<std::uintptr_t> (apres->taille, 1))
                return apres->nom;
            if (apres->taille != 0)
                break;
        }
        return "? in " + module->chemin;
    }

    std::string demandeur (const Appel& appel)
    {
        static const char* const entrees[] { "malloc", "calloc", "realloc", "memalign", "aligned_alloc", "posix_memalign",
                                             "pthread_mutex_lock", "pthread_mutex_trylock",
                                             "pthread_rwlock_rdlock", "pthread_rwlock_wrlock" };
        static const char* const enveloppes[] { "operator new", "juce::CriticalSection::enter", "juce::CriticalSection::tryEnter",
                                                "juce::HeapBlock", "juce::MemoryBlock" };
        const auto contient = [] (const std::string& nom, const char* partie) { return nom.find (partie) != std::string::npos; };

        bool passee = false;
        for (int i = 0; i < appel.profondeur; ++i)
        {
            const auto nom = fonction (appel.pile[(size_t) i]);

            if (! passee)
            {
                passee = std::any_of (std::begin (entrees), std::end (entrees), [&] (const char* e) { return nom == e; });
                continue;
            }

            if (std::none_of (std::begin (enveloppes), std::end (enveloppes), [&] (const char* e) { return contient (nom, e); }))
                return nom;
        }

        return "?";
    }

    Verrou classer (const Appel& verrou)
    {
        // Names of function templates start with their return type.
        const auto nom = demandeur (verrou);
        const auto contient = [&] (const char* fonction) { return nom.find (fonction) != std::string::npos; };

        if (contient ("juce::JuceVST3Component::processAudio<"))
            return Verrou::rappel;

        if (contient ("juce::AudioProcessorParameter::sendValueChangedMessageToListeners(")
            || contient ("juce::AudioProcessorValueTreeState::ParameterAdapter::parameterValueChanged("))
            return Verrou::ecouteurs;

        return Verrou::autre;
    }

    std::string decrire (const Appel& appel)
    {
        std::string texte = appel.genre == Appel::allocation ? "allocation:\n" : "lock:\n";
        for (int i = 0; i < appel.profondeur; ++i)
            texte += "    " + fonction (appel.pile[(size_t) i]) + "\n";
        return texte;
    }
}

#else

namespace pile
{
    std::vector<Plage> codeDuModule (const std::string&)   { return {}; }
    std::string fonction (const void*)                      { return "?"; }
    std::string demandeur (const Appel&)                    { return "?"; }
    Verrou classer (const Appel&)                           { return Verrou::autre; }
    std::string decrire (const Appel&)                      { return {}; }
}

#endif
