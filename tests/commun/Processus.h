#pragma once

// A child process with pipes on its standard input and output (standard error goes to the
// same pipe), for tests that drive a program as a user would. POSIX only.
#if ! defined (_WIN32)

#include <chrono>
#include <signal.h>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class Processus
{
public:
    // environnement: "NOM=valeur" sets a variable for the child, "NOM" alone removes it.
    explicit Processus (const std::vector<std::string>& arguments, const std::vector<std::string>& environnement = {})
    {
        int versEnfant[2], depuisEnfant[2];
        if (pipe (versEnfant) != 0 || pipe (depuisEnfant) != 0)
            return;

        std::vector<std::string> variables;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string v (*e);
            bool remplacee = false;
            for (const auto& changement : environnement)
                remplacee = remplacee || v.compare (0, nom (changement).size() + 1, nom (changement) + "=") == 0;
            if (! remplacee)
                variables.push_back (v);
        }
        for (const auto& changement : environnement)
            if (changement.find ('=') != std::string::npos)
                variables.push_back (changement);

        std::vector<char*> argv, envp;
        for (const auto& a : arguments)   argv.push_back (const_cast<char*> (a.c_str()));
        for (const auto& v : variables)   envp.push_back (const_cast<char*> (v.c_str()));
        argv.push_back (nullptr);
        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, versEnfant[0], 0);
        posix_spawn_file_actions_adddup2 (&actions, depuisEnfant[1], 1);
        posix_spawn_file_actions_adddup2 (&actions, depuisEnfant[1], 2);
        posix_spawn_file_actions_addclose (&actions, versEnfant[1]);
        posix_spawn_file_actions_addclose (&actions, depuisEnfant[0]);

        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
        close (versEnfant[0]);
        close (depuisEnfant[1]);
        entree = versEnfant[1];
        sortie = depuisEnfant[0];
        fcntl (entree, F_SETFD, FD_CLOEXEC);
        fcntl (sortie, F_SETFD, FD_CLOEXEC);
    }

    ~Processus()
    {
        fermerEntree();
        if (pid > 0 && fin (2000) == -1)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
        if (sortie >= 0)
            close (sortie);
    }

    bool lance() const   { return pid > 0; }

    bool ecrire (const std::string& ligne)
    {
        const auto texte = ligne + "\n";
        return entree >= 0 && write (entree, texte.data(), texte.size()) == (ssize_t) texte.size();
    }

    void fermerEntree()
    {
        if (entree >= 0)
            close (entree);
        entree = -1;
    }

    // The next complete line of output, waiting at most delaiMs; nothing on time-out or end.
    std::optional<std::string> ligne (int delaiMs)
    {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds (delaiMs);

        for (;;)
        {
            if (const auto fin = tampon.find ('\n'); fin != std::string::npos)
            {
                auto l = tampon.substr (0, fin);
                tampon.erase (0, fin + 1);
                return l;
            }

            const auto reste = std::chrono::duration_cast<std::chrono::milliseconds> (limite - std::chrono::steady_clock::now()).count();
            pollfd attente { sortie, POLLIN, 0 };
            if (sortie < 0 || poll (&attente, 1, (int) std::max<long long> (0, reste)) <= 0)
                return std::nullopt;

            char octets[4096];
            const auto n = read (sortie, octets, sizeof (octets));
            if (n <= 0)
                return std::nullopt;
            tampon.append (octets, (size_t) n);
        }
    }

    // Exit code once the child has ended, waiting at most delaiMs; -1 while it runs.
    int fin (int delaiMs)
    {
        if (statut >= 0 || pid <= 0)
            return statut;

        for (int attente = 0;; attente += 10)
        {
            int s = 0;
            if (waitpid (pid, &s, WNOHANG) == pid)
                return statut = WIFEXITED (s) ? WEXITSTATUS (s) : 128 + WTERMSIG (s);
            if (attente >= delaiMs)
                return -1;
            usleep (10000);
        }
    }

private:
    static std::string nom (const std::string& changement)   { return changement.substr (0, changement.find ('=')); }

    pid_t pid = -1;
    int entree = -1, sortie = -1;
    int statut = -1;
    std::string tampon;
};

#endif
