#include "commun/Signaux.h"
#include "editeur/Carte.h"
#include "editeur/Curseur.h"
#include "editeur/Fenetre.h"
#include "editeur/Fixe.h"
#include "editeur/Image.h"
#include "editeur/VorlaneEditor.h"
#include "processeur/VorlaneProcessor.h"

#include <gtest/gtest.h>

#include <functional>

// What the window repaints, and that painting only that keeps its pixels those of a whole
// painting: the fixed layers come from the background, what moves is repainted where it moved.
namespace
{
    using R = juce::Rectangle<int>;

    constexpr int bloc = 528;                                           // three blocks a tick
    constexpr int parTic = 48000 * VorlaneEditor::intervalleMs / 1000;  // 1584 samples

    class Peinture : public ::testing::Test
    {
    protected:
        Peinture()
        {
            processeur.prepareToPlay (48000.0, bloc);

            // Every kind of band: bass in mono, low-mids narrowed, the rest widened.
            reglerBrut (processeur.parametres, idMono (1), 100.0f);
            reglerBrut (processeur.parametres, idMono (2), 25.0f);
            reglerBrut (processeur.parametres, idElargir (3), 40.0f);
            reglerBrut (processeur.parametres, idElargir (4), 70.0f);
        }

        std::unique_ptr<VorlaneEditor> ouvrir()
        {
            std::unique_ptr<VorlaneEditor> e (static_cast<VorlaneEditor*> (processeur.createEditor()));
            e->setVisible (true);
            return e;
        }

        // The audio between two ticks: a stereo mix (a sine and noise shared by both sides, and
        // noise of each side's own), or silence.
        void jouer (bool son)
        {
            const auto sinus = signaux::sinus (parTic, 220.0, 48000.0, 0.3f, 6.283185307179586 * 220.0 * trames * parTic / 48000.0);
            const auto commun = signaux::bruit (parTic, 3 * trames + 1, 0.3f);
            const auto gauche = signaux::bruit (parTic, 3 * trames + 2, 0.15f);
            const auto droite = signaux::bruit (parTic, 3 * trames + 3, 0.15f);
            ++trames;

            juce::AudioBuffer<float> tampon (2, bloc);
            juce::MidiBuffer midi;

            for (int debut = 0; debut < parTic; debut += bloc)
            {
                for (int i = 0; i < bloc; ++i)
                {
                    const auto k = (size_t) (debut + i);
                    tampon.setSample (0, i, son ? sinus[k] + commun[k] + gauche[k] : 0.0f);
                    tampon.setSample (1, i, son ? sinus[k] + commun[k] + droite[k] : 0.0f);
                }

                processeur.processBlock (tampon, midi);
            }
        }

        // Frames as the host runs them: the audio, then the window's tick.
        void tourner (VorlaneEditor& e, int nombre, bool son)
        {
            for (int i = 0; i < nombre; ++i)
            {
                jouer (son);
                e.timerCallback();
            }
        }

        VorlaneProcessor processeur { VorlaneProcessor::Reseau::absent };
        unsigned trames = 0;
    };

    juce::Image rendre (juce::Component& c, float echelle)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, echelle);
    }

    // The largest difference of a channel over two pictures of the same size. Where a repaint
    // ends inside a shape the renderer may round the shape's last pixel one step the other way;
    // anything left unpainted differs by far more.
    int plusGrandEcart (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return 256;

        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        int ecart = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth() * da.pixelStride; ++x)
                ecart = juce::jmax (ecart, std::abs ((int) da.getLinePointer (y)[x] - (int) db.getLinePointer (y)[x]));

        return ecart;
    }

    // Paints the areas a window asked to repaint over its picture, as a native window does: in
    // whole pixels of the screen, the rest left as it was.
    void repeindre (VorlaneEditor& e, juce::Image& ecran, const std::vector<R>& zones, float echelle)
    {
        juce::RectangleList<int> pixels;

        for (const auto& z : zones)
            pixels.add ((z.toFloat() * echelle).getSmallestIntegerContainer());

        if (pixels.isEmpty())
            return;

        juce::Graphics g (ecran);
        g.reduceClipRegion (pixels);
        g.addTransform (juce::AffineTransform::scale (echelle));
        e.paintEntireComponent (g, true);
    }
}

// While a mix plays and then fades to silence, a window painted only where each tick asks shows
// at every moment what a second window, painted whole, shows; at one pixel a point, and at one
// and a half, where the parts sit between the screen's pixels.
TEST_F (Peinture, RepaintingWhatEachTickAsksShowsWhatAWholePaintingShows)
{
    for (const float echelle : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (echelle);
        const auto partielle = ouvrir(), entiere = ouvrir();
        auto ecran = rendre (*partielle, echelle);
        rendre (*entiere, echelle);   // both scopes' scales have followed one frame
        auto& repeints = fenetre::Repeints::surveiller (*partielle);

        // 1.3 s of the mix with a band's widening automated, then 8 s of silence: ticks come and
        // go, the scope collapses, the correlation returns to 1.
        for (int trame = 0; trame < 280; ++trame)
        {
            if (trame < 40 && trame % 7 == 3)
                reglerBrut (processeur.parametres, idElargir (3), (float) (trame + 20));

            jouer (trame < 40);
            repeints.zones.clear();
            partielle->timerCallback();
            repeindre (*partielle, ecran, repeints.zones, echelle);

            // A whole painting takes the meters as a tick does, once a frame.
            if (trame % 20 != 0 && trame < 275)
            {
                entiere->timerCallback();
                continue;
            }

            ASSERT_LE (plusGrandEcart (ecran, rendre (*entiere, echelle)), 2) << "frame " << trame;
        }

        partielle->setCachedComponentImage (nullptr);
    }
}

// With nothing playing and nothing changed, the window costs nothing: once the meters have
// settled after the mix, a second of ticks asks for no repaint. Sound brings the repaints back.
TEST_F (Peinture, InSilenceOnceTheMetersSettleASecondOfTicksRepaintsNothing)
{
    const auto e = ouvrir();
    tourner (*e, 30, true);
    tourner (*e, 300, false);

    auto& repeints = fenetre::Repeints::surveiller (*e);
    tourner (*e, 30, false);
    EXPECT_TRUE (repeints.zones.empty()) << repeints.zones.size() << " areas, the first " << repeints.zones.front().toString();

    tourner (*e, 1, true);
    EXPECT_FALSE (repeints.zones.empty());
    e->setCachedComponentImage (nullptr);
}

// Each change reaches the screen through the part that shows it, and only there.
TEST_F (Peinture, ATickRepaintsOnlyWhatShowsAChange)
{
    const auto e = ouvrir();
    auto& carte = *fenetre::enfants<VorlaneEditor::Carte> (*e).at (0);
    auto& image = *fenetre::enfants<VorlaneEditor::Image> (*e).at (0);
    const auto curseurs = fenetre::enfants<VorlaneEditor::Curseur> (*e);
    auto& mesures = processeur.moteur.mesures;

    const auto limites = carte.limitesAffichees();
    const auto bande2 = R (carte.getX() + juce::roundToInt (carte.positionDe (limites[0])), carte.getY(),
                           juce::roundToInt (carte.positionDe (limites[1]) - carte.positionDe (limites[0])), carte.getHeight())
                            .expanded (1, 0);
    const auto scope = image.getBounds().withHeight (image.getHeight() - 68);
    const auto section = image.getBounds().withTrimmedTop (image.getHeight() - 58);
    const auto pied = R (16, 507, 868, 22);
    const auto gammes = R (16, 400, 636, 15);

    struct Cas
    {
        const char* quoi;
        std::function<void()> changer;
        std::vector<R> dedans;    // where its repaints must lie; none: nothing is repainted
        int hauteurMax;           // of each area
    };

    const Cas cas[] {
        { "nothing", [] {}, {}, 0 },
        { "a slider's value", [&] { reglerBrut (processeur.parametres, idElargir (2), 40.0f); },
          { curseurs[2]->getBounds(), bande2 }, 305 },
        { "a band's incoming width", [&] { mesures.niveau[1] = -20.0f; mesures.largeur[1] = 0.5f; }, { bande2 }, 3 },
        { "the correlation", [&] { mesures.correlation = -0.4f; }, { section }, 58 },
        { "the scope's samples", [&]
          {
              for (int k = 0; k < Mesures::tailleTrace; ++k)
                  mesures.traceGauche[(size_t) k] = 0.2f * (float) std::sin (0.05 * k);
          }, { scope }, 370 },
        { "the listen", [&] { processeur.ecouteChoisie = { EcouteBande::Mode::bandeSeule, 3 }; }, { carte.getBounds() }, 305 },
        { "a limit", [&] { reglerBrut (processeur.parametres, idLimite (1), 300.0f); }, { carte.getBounds(), gammes }, 305 },
        { "the listen ended", [&] { processeur.ecouteChoisie = EcouteBande {}; }, { carte.getBounds() }, 305 },
        { "the input bus", [&]
          {
              juce::AudioProcessor::BusesLayout mono;
              mono.inputBuses.add (juce::AudioChannelSet::mono());
              mono.outputBuses.add (juce::AudioChannelSet::mono());
              ASSERT_TRUE (processeur.setBusesLayout (mono));
          }, { pied }, 22 },
    };

    e->timerCallback();
    auto& repeints = fenetre::Repeints::surveiller (*e);

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.quoi);
        repeints.zones.clear();
        c.changer();
        e->timerCallback();

        EXPECT_EQ (repeints.zones.empty(), c.dedans.empty());

        for (const auto& zone : repeints.zones)
        {
            EXPECT_TRUE (std::any_of (c.dedans.begin(), c.dedans.end(), [&] (R d) { return d.contains (zone); })) << zone.toString();
            EXPECT_LE (zone.getHeight(), c.hauteurMax) << zone.toString();
        }
    }

    e->setCachedComponentImage (nullptr);
}

// The fixed layers in the window's background give the pixels the parts give painting them
// themselves, at every usual pixel scale.
TEST_F (Peinture, TheBackgroundHoldsTheFixedLayersAsThePartsPaintThem)
{
    const auto e = ouvrir();
    tourner (*e, 30, true);

    // Without audio the scope's scale comes to rest on the peak of what it shows.
    for (int i = 0; i < 60; ++i)
        e->timerCallback();

    const auto parties = fenetre::enfants<VorlaneEditor::Fixe> (*e);
    ASSERT_EQ (parties.size(), 10u);   // the map, the stereo image, the eight sliders

    auto dansLeFond = [&] (bool oui)
    {
        for (auto* p : parties)
            p->dansLeFond = oui;

        e->appliqueTheme();   // renders the background again
    };

    for (const float echelle : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        const auto fond = rendre (*e, echelle);
        dansLeFond (false);
        const auto parEllesMemes = rendre (*e, echelle);
        dansLeFond (true);
        EXPECT_TRUE (fenetre::identiques (fond, parEllesMemes)) << echelle;
    }
}
